// The exception for text the program cannot read (bad FEN, bad test-suite move).
#pragma once

#include <exception>
#include <string>

class ChessParseError : public std::exception {
public:
    explicit ChessParseError(const std::string& text) : message(text) {}
    const char* what() const noexcept override { return message.c_str(); }

    std::string message;
};
