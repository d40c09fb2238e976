/*
 * Splits, trims and converts text and reads the wall clock for the rest of the program. No state
 * is kept between calls: splitWords appends to its caller's vector, parseInt fills a reference,
 * and the others return by value.
 */
#include "chess/util.h"

#include <cctype>
#include <chrono>
#include <sstream>

namespace {

// isspace is undefined for negative arguments other than EOF, so a signed char beyond ASCII must
// be made unsigned first.
bool isSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

}  // namespace

CommandWords splitAtFirstBlank(const std::string& text) {
    // Only a space splits, a tab does not, and a second blank stays at the front of the argument.
    const size_t blank = text.find(' ');
    if (blank == std::string::npos)
        return {text, "", false};
    return {text.substr(0, blank), text.substr(blank + 1), true};
}

void splitWords(const std::string& text, std::vector<std::string>& words) {
    size_t i = 0, n = text.size();
    while (i < n) {
        while (i < n && isSpace(text[i]))
            i++;
        size_t start = i;
        while (i < n && !isSpace(text[i]))
            i++;
        if (i > start)
            words.push_back(text.substr(start, i - start));
    }
}

std::string trim(const std::string& s) {
    size_t first = 0;
    while (first < s.size() && isSpace(s[first]))
        first++;
    if (first == s.size())
        return "";
    size_t last = s.size() - 1;
    // Needs no bounds check: the character at first is not a space and stops the loop.
    while (isSpace(s[last]))
        last--;
    return s.substr(first, last - first + 1);
}

std::string toLower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

bool parseInt(const std::string& s, int& value) {
    // Trailing text is ignored: "12abc" gives 12 and true, "abc" fails.
    std::stringstream ss(s);
    ss >> value;
    return !ss.fail();
}

std::string intToString(int n) {
    std::ostringstream os;
    os << n;
    return os.str();
}

std::int64_t currentTimeMs() {
    auto us = std::chrono::duration_cast<std::chrono::microseconds>(
                  std::chrono::system_clock::now().time_since_epoch()).count();
    return static_cast<std::int64_t>(static_cast<double>(us) * 0.001);
}

std::mt19937_64 seedRandomFromClock() {
    return std::mt19937_64(static_cast<std::uint64_t>(currentTimeMs()));
}
