// The engine's search thread in-process: the single-move rule, "ponderhit"
// with and without a search, and one "bestmove" line per search.
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "chess/textio.h"
#include "uci/engineControl.h"

namespace {

// White's only legal move is Kxb2.
const char* const SINGLE_MOVE_FEN = "7k/8/8/8/8/8/1q6/K7 w - - 0 1";

int countLines(const std::string& text, const std::string& prefix) {
    int n = 0;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        n += line.compare(0, prefix.size(), prefix) == 0;
    return n;
}

struct SearchThreadTest : ::testing::Test {
    std::ostringstream out;
    EngineControl engine{out};

    SearchThreadTest() {
        engine.optHashMB = 1;
        engine.resizeHashTable();
    }
    static GoParameters clock(int ms) {
        GoParameters go;
        go.whiteTime = go.blackTime = ms;
        return go;
    }
};

TEST_F(SearchThreadTest, PonderHitOnSingleMoveCutsTimesToOneMillisecond) {
    engine.beginPonder(TextIO::parseFen(SINGLE_MOVE_FEN), {}, clock(60000));
    EXPECT_TRUE(engine.singleLegalMove);
    EXPECT_TRUE(engine.ponderActive);
    // Pondering keeps the normal clock limit: 60000 ms with the Ponder option on gives 1671 ms, so
    // the cut to 1 ms below can only come from onPonderHit().
    EXPECT_EQ(engine.minTimeMs, 1671);
    engine.onPonderHit();
    EXPECT_EQ(engine.minTimeMs, 1);
    EXPECT_EQ(engine.maxTimeMs, 1);
    EXPECT_FALSE(engine.ponderActive);
    EXPECT_FALSE(engine.infiniteActive);
    // The search thread prints to out, so it is halted before the text is read; each test here
    // keeps this order.
    engine.haltThread();
    EXPECT_EQ(countLines(out.str(), "bestmove "), 1);
    EXPECT_EQ(countLines(out.str(), "bestmove a1b2"), 1);
}

TEST_F(SearchThreadTest, SingleMoveRuleNeedsALimit) {
    GoParameters infinite;
    infinite.untilStop = true;
    // The root has one legal move, but there is no limit to cut, so the flag must stay false.
    engine.beginSearch(TextIO::parseFen(SINGLE_MOVE_FEN), {}, infinite);
    EXPECT_FALSE(engine.singleLegalMove);
    EXPECT_TRUE(engine.infiniteActive);
    engine.haltThread();

    GoParameters onlyE4 = clock(60000);
    // The start position has 20 legal moves; the restriction to one of them is what sets
    // singleLegalMove.
    onlyE4.restrictTo = {TextIO::parseUciMove("e2e4")};
    engine.beginSearch(TextIO::parseFen(startFen), {}, onlyE4);
    EXPECT_TRUE(engine.singleLegalMove);
    engine.haltThread();
    EXPECT_EQ(countLines(out.str(), "bestmove "), 2);
    EXPECT_EQ(countLines(out.str(), "bestmove a1b2"), 1);
    EXPECT_EQ(countLines(out.str(), "bestmove e2e4"), 1);
}

TEST_F(SearchThreadTest, PonderHitWithoutSearchOnlySetsFlags) {
    engine.ponderActive = true;
    // With -1 in each field there is no limit, so the first ponderhit turns the ponder state into
    // the infinite one.
    engine.minTimeMs = engine.maxTimeMs = engine.depthLimit = engine.nodeLimit = -1;
    engine.onPonderHit();
    EXPECT_FALSE(engine.ponderActive);
    EXPECT_TRUE(engine.infiniteActive);
    // With a time limit present the second ponderhit clears infiniteActive, and the 5 stays
    // because no search has set singleLegalMove.
    engine.maxTimeMs = 5;
    engine.onPonderHit();
    EXPECT_FALSE(engine.infiniteActive);
    EXPECT_EQ(engine.maxTimeMs, 5);
    engine.haltThread();
    EXPECT_EQ(out.str(), "");
}

// Searches that end by themselves and searches that are stopped, in any
// mix, each print exactly one "bestmove" line.
TEST_F(SearchThreadTest, OneBestMovePerSearch) {
    GoParameters depth1;
    depth1.depthLimit = 1;
    const Position start = TextIO::parseFen(startFen);
    for (int i = 0; i < 200; i++) {
        // The two remainders mix over six rounds: 0 is a ponder halted at once, 3 a ponder left
        // for the next begin call to end, 2 and 4 are depth searches halted at once, 1 and 5 depth
        // searches left alone.
        if (i % 3 == 0)
            engine.beginPonder(start, {}, clock(100));
        else
            engine.beginSearch(start, {}, depth1);
        if (i % 2 == 0)
            engine.haltThread();
    }
    // Round 199 is odd and leaves its search unhalted, so its line may still be due here.
    engine.haltThread();
    EXPECT_EQ(countLines(out.str(), "bestmove "), 200);
    EXPECT_FALSE(engine.searchThread);
    EXPECT_FALSE(engine.activeSearch);
}

}  // namespace
