// Guards that point the standard streams at strings for the life of a test:
// std::cout into a buffer that also counts its flushes, std::cin from a
// given text. The old buffer (and, for std::cin, its state) comes back at
// the end of the scope, also when a test fails or throws.
#pragma once

#include <iostream>
#include <sstream>
#include <string>

namespace testing_support {

// A string buffer that counts how often its stream flushes it.
class FlushCountingBuffer : public std::stringbuf {
public:
    int flushes = 0;

protected:
    int sync() override {
        flushes++;
        return std::stringbuf::sync();
    }
};

// Standard output collected while the object lives.
class CapturedOutput {
public:
    CapturedOutput() : saved(std::cout.rdbuf(&buffer)) {}
    ~CapturedOutput() { std::cout.rdbuf(saved); }
    CapturedOutput(const CapturedOutput&) = delete;
    CapturedOutput& operator=(const CapturedOutput&) = delete;

    std::string str() const { return buffer.str(); }
    int flushes() const { return buffer.flushes; }

private:
    FlushCountingBuffer buffer;
    std::streambuf* saved;
};

// Standard input reads the given text while the object lives.
class ScriptedInput {
public:
    explicit ScriptedInput(const std::string& text)
        : buffer(text, std::ios::in), savedState(std::cin.rdstate()), saved(std::cin.rdbuf(&buffer)) {}
    ~ScriptedInput() {
        std::cin.rdbuf(saved);
        std::cin.clear(savedState);
    }
    ScriptedInput(const ScriptedInput&) = delete;
    ScriptedInput& operator=(const ScriptedInput&) = delete;

private:
    std::stringbuf buffer;
    std::ios_base::iostate savedState;
    std::streambuf* saved;
};

}  // namespace testing_support
