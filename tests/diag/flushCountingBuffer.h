// A string buffer that counts how often its stream flushes it, and a guard
// that points std::cout at one for the life of a test.
#pragma once

#include <iostream>
#include <sstream>
#include <string>

namespace testing_support {

class FlushCountingBuffer : public std::stringbuf {
public:
    int flushes = 0;

protected:
    int sync() override {
        flushes++;
        return std::stringbuf::sync();
    }
};

class CoutCapture {
public:
    CoutCapture() : saved(std::cout.rdbuf(&buffer)) {}
    ~CoutCapture() { std::cout.rdbuf(saved); }
    CoutCapture(const CoutCapture&) = delete;
    CoutCapture& operator=(const CoutCapture&) = delete;

    std::string text() const { return buffer.str(); }
    int flushes() const { return buffer.flushes; }

private:
    FlushCountingBuffer buffer;
    std::streambuf* saved;
};

}  // namespace testing_support
