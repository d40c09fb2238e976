/*
 * Feeds string streams to readLine and checks both its result and the text it leaves behind: line
 * ends are stripped, and a line past MAX_LINE_LENGTH is reported without its text and skipped
 * whole, so the next call starts on the following line.
 */
#include "chess/lineInput.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// Every line of an input in turn, then End for good.
TEST(LineInputTest, LinesOfAnInput) {
    // The pair sits on either side of the boundary: MAX_LINE_LENGTH characters are still a Line,
    // one more is TooLong.
    const std::string atLimit(MAX_LINE_LENGTH, 'x');
    const std::string pastLimit(MAX_LINE_LENGTH + 1, 'y');
    using Lines = std::vector<std::pair<LineRead, std::string>>;
    const struct Case {
        // A std::string, since a C string would end at the embedded null character that one case
        // must carry.
        std::string input;
        Lines lines;
    } cases[] = {
        {"", {}},
        {"a b\r\n\nlast", {{LineRead::Line, "a b"}, {LineRead::Line, ""}, {LineRead::Line, "last"}}},
        {"\r\n\r", {{LineRead::Line, ""}, {LineRead::Line, ""}}},
        {std::string("nul\0in\n", 7), {{LineRead::Line, std::string("nul\0in", 6)}}},
        {atLimit + "\n" + pastLimit + "\nnext\n",
         {{LineRead::Line, atLimit}, {LineRead::TooLong, ""}, {LineRead::Line, "next"}}},
        {pastLimit, {{LineRead::TooLong, ""}}},
        // The carriage return before the line end does not count.
        {atLimit + "\r\n" + atLimit + "y\r\n",
         {{LineRead::Line, atLimit}, {LineRead::TooLong, ""}}},
    };
    for (const Case& c : cases) {
        // The old text shows that readLine clears its argument even when the input is empty.
        std::istringstream in(c.input);
        std::string line = "left over";
        for (const auto& [kind, text] : c.lines) {
            EXPECT_EQ(kind, readLine(in, line));
            EXPECT_EQ(text, line);
        }
        EXPECT_EQ(LineRead::End, readLine(in, line));
        EXPECT_EQ(LineRead::End, readLine(in, line));
        EXPECT_EQ("", line);
    }
    std::istringstream failed("text\n");
    // A stream that has already failed gives End although unread text remains.
    failed.setstate(std::ios::failbit);
    std::string line;
    EXPECT_EQ(LineRead::End, readLine(failed, line));
}

}  // namespace
