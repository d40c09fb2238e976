#include "console/testSuiteFile.h"

bool TestSuiteFile::open(const std::string& fileName) {
    in.open(fileName, std::ios::in | std::ios::binary);
    return in.is_open();
}

TestSuiteFile::Read TestSuiteFile::nextLine(std::string& line) {
    line.clear();
    std::streambuf* buf = in.rdbuf();
    bool any = false;
    for (;;) {
        // The file buffer reports a failed read (such as reading a
        // directory) by throwing.
        const int c = buf->sbumpc();
        if (c == std::char_traits<char>::eof())
            break;
        any = true;
        if (c == '\n')
            break;
        if (line.size() == MAX_LINE_LENGTH)
            return Read::TooLong;
        line.push_back(static_cast<char>(c));
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return any ? Read::Line : Read::End;
}

bool TestSuiteFile::splitTestLine(const std::string& line, std::string& fen, std::string& bestMoves) {
    const size_t bm = line.find(" bm ");
    if (bm == std::string::npos)
        return false;
    const size_t semicolon = line.find(';', bm + 4);
    if (semicolon == std::string::npos)
        return false;
    fen = line.substr(0, bm);
    bestMoves = line.substr(bm + 4, semicolon - bm - 4);
    return true;
}
