// Text, number, clock and random helpers used throughout the program.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

// Appends the white-space separated words of text to words.
void splitWords(const std::string& text, std::vector<std::string>& words);
// A command line split at its first blank: the word before it and the
// argument after it. Without a blank the word is the whole text, the
// argument empty and hasArgument false.
struct CommandWords {
    std::string word;
    std::string argument;
    bool hasArgument = false;
};
CommandWords splitAtFirstBlank(const std::string& text);
// text without leading and trailing white space.
std::string trim(const std::string& s);
// Lower-cases A-Z; other bytes are kept.
std::string toLower(std::string s);
// Reads one int from the start of s (stream extraction semantics); true on success.
bool parseInt(const std::string& s, int& value);
std::string intToString(int n);
// Wall-clock milliseconds.
std::int64_t currentTimeMs();
// A 64-bit Mersenne Twister seeded with currentTimeMs().
std::mt19937_64 seedRandomFromClock();
