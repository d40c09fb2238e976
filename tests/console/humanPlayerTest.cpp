// The person at the console: the prompt, repeated lines, carriage returns
// and the end of the input.
#include <string>

#include <gtest/gtest.h>

#include "chess/lineInput.h"
#include "chess/textio.h"
#include "console/humanPlayer.h"
#include "streamGuards.h"

namespace {

TEST(HumanPlayerTest, ReadsLinesUntilTheInputEnds) {
    // An empty first line gives the empty text; later ones repeat the last
    // line; a last line without a line end still counts.
    testing_support::ScriptedInput input("\ne4\n\nundo\r\n\r\nNf3");
    HumanPlayer person;
    const Position white = TextIO::parseFen(startFen);
    Position black = white;
    black.setWhiteMove(false);
    std::string answers, prompts;
    {
        testing_support::CapturedOutput out;
        for (int i = 0; i < 8; i++)
            answers += person.nextCommand(i % 2 ? black : white, false, {}) + "|";
        prompts = out.str();
    }
    EXPECT_EQ(answers, "|e4|e4|undo|undo|Nf3|quit|quit|");
    EXPECT_EQ(prompts.substr(0, 38), "Enter move (white):Enter move (black):");
}

TEST(HumanPlayerTest, OverLongLineRepeatsNothing) {
    // A line too long to take gives the empty text (no move); it is not an
    // empty line, so the one before it is not played again. A later empty
    // line still repeats the last line taken.
    testing_support::ScriptedInput input("e4\n" + std::string(MAX_LINE_LENGTH + 1, 'x') + "\n\n");
    HumanPlayer person;
    const Position pos = TextIO::parseFen(startFen);
    std::string answers;
    {
        testing_support::CapturedOutput out;
        for (int i = 0; i < 4; i++)
            answers += person.nextCommand(pos, false, {}) + "|";
    }
    EXPECT_EQ(answers, "e4||e4|quit|");
}

}  // namespace
