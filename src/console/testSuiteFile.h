// The EPD test-suite file: lines of a position, " bm ", the best moves, ";"
// and any further text; empty lines and lines that begin with "#" are
// skipped by the caller.
#pragma once

#include <fstream>
#include <string>

class TestSuiteFile {
public:
    // Longest line taken; a test position needs far less.
    static constexpr size_t MAX_LINE_LENGTH = 1 << 20;

    // False when the file cannot be opened for reading.
    bool open(const std::string& fileName);

    enum class Read { Line, End, TooLong };
    // Reads the next line without its line end (and without a carriage
    // return before it). End when the file has no more line; TooLong when
    // the line has more than MAX_LINE_LENGTH characters (line then holds
    // the first ones). A failed read throws std::ios_base::failure.
    Read nextLine(std::string& line);

    // Splits a test line at its first " bm " and the first ";" after it.
    // False when either is missing.
    static bool splitTestLine(const std::string& line, std::string& fen, std::string& bestMoves);

private:
    std::ifstream in;
};
