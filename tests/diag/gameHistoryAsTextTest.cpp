/*
 * Feeds short runs of input to a Game and compares the strings that historyAsText leaves in a
 * vector with the expected ones. The scripted players hold no lines of their own, so each position
 * comes from handleInput alone. An undone move stays in the move text and is counted by the last
 * string.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "chess/textio.h"
#include "console/consoleTestSupport.h"
#include "console/game.h"

using namespace testing_support;

namespace {

// The first position's FEN, the moves (undone ones included) and the redo
// count, for games reached by a few lines of input.
TEST(GameHistoryAsTextTest, FirstPositionMovesAndRedoCount) {
    const std::string endgame = "4k3/8/8/8/8/8/4P3/4K3 b - - 3 40";
    struct Case {
        std::vector<std::string> input;
        std::vector<std::string> expected;
    } cases[] = {
        {{}, {startFen, "", "0"}},
        {{"setpos " + endgame}, {endgame, "", "0"}},
        {{"e4", "e5", "Nf3", "undo"}, {startFen, " e4 e5 Nf3", "1"}},
        {{"e4", "e5", "Qh5", "Nc6", "Bc4", "Nf6", "Qxf7", "undo", "undo", "undo"},
         {startFen, " e4 e5 Qh5 Nc6 Bc4 Nf6 Qxf7#", "3"}},
        {{"setpos " + endgame, "Kd7", "e4"}, {endgame, " Kd7 e4", "0"}},
    };
    for (const Case& c : cases) {
        auto white = std::make_shared<ScriptedPlayer>(std::vector<std::string>{});
        auto black = std::make_shared<ScriptedPlayer>(std::vector<std::string>{});
        Game game(white, black);
        for (const std::string& line : c.input)
            ASSERT_TRUE(game.handleInput(line)) << line;
        // Taken by value, so a position that historyAsText left changed would show as a different
        // FEN below.
        const Position before = game.position;
        // The stale element proves that the old contents are replaced; appending would leave four
        // strings instead of three.
        std::vector<std::string> out = {"left over"};
        game.historyAsText(out);
        EXPECT_EQ(c.expected, out) << c.input.size() << " lines";
        EXPECT_EQ(TextIO::toFen(before), TextIO::toFen(game.position));
    }
}

}  // namespace
