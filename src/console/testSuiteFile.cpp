/*
 * Opens a suite file, hands out its lines one at a time, and cuts a test line into its position
 * and its best moves.
 */
#include "console/testSuiteFile.h"

bool TestSuiteFile::open(const std::string& fileName) {
    in.open(fileName, std::ios::in | std::ios::binary);
    return in.is_open();
}

LineRead TestSuiteFile::nextLine(std::string& line) {
    return readLine(in, line);
}

bool TestSuiteFile::splitTestLine(const std::string& line, std::string& fen, std::string& bestMoves) {
    const size_t bm = line.find(" bm ");
    if (bm == std::string::npos)
        return false;
    const size_t semicolon = line.find(';', bm + 4);
    if (semicolon == std::string::npos)
        return false;
    fen = line.substr(0, bm);
    // For "X bm e4; id", bm is 1 and semicolon 7, which leaves two characters from 5: "e4".
    bestMoves = line.substr(bm + 4, semicolon - bm - 4);
    return true;
}
