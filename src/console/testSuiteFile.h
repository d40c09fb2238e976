// The EPD test-suite file: lines of a position, " bm ", the best moves, ";"
// and any further text; empty lines and lines that begin with "#" are
// skipped by the caller.
#pragma once

#include <fstream>
#include <string>

#include "chess/lineInput.h"

class TestSuiteFile {
public:
    // False when the file cannot be opened for reading.
    bool open(const std::string& fileName);

    // Reads the next line as readLine does: End when the file has no more
    // line, TooLong past MAX_LINE_LENGTH characters (a test position needs
    // far less). A failed read throws std::ios_base::failure.
    LineRead nextLine(std::string& line);

    // Splits a test line at its first " bm " and the first ";" after it.
    // False when either is missing.
    static bool splitTestLine(const std::string& line, std::string& fen, std::string& bestMoves);

private:
    std::ifstream in;
};
