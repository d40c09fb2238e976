/*
 * Takes characters straight from the stream buffer up to a newline or the end, then trims and
 * measures the line.
 */
#include "chess/lineInput.h"

LineRead readLine(std::istream& in, std::string& line) {
    line.clear();
    std::streambuf* buf = in.rdbuf();
    if (!buf || !in.good())
        return LineRead::End;
    bool any = false, tooLong = false;
    for (;;) {
        const int c = buf->sbumpc();
        if (c == std::char_traits<char>::eof()) {
            // sbumpc leaves the stream's state alone; setting it here makes the next call stop at
            // good().
            in.setstate(std::ios::eofbit);
            break;
        }
        any = true;
        if (c == '\n')
            break;
        // One character beyond the limit is kept: it may be the carriage
        // return, which does not count.
        if (line.size() <= MAX_LINE_LENGTH)
            line.push_back(static_cast<char>(c));
        else
            tooLong = true;
    }
    if (!any)
        return LineRead::End;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    // MAX_LINE_LENGTH + 1 kept characters without a carriage return leave tooLong false, hence the
    // size test.
    if (tooLong || line.size() > MAX_LINE_LENGTH) {
        line.clear();
        return LineRead::TooLong;
    }
    return LineRead::Line;
}
