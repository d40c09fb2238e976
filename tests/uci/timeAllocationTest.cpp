// Time allocation: the worked examples of the clock policy, the rules that
// pick one kind of limit, and input outside what the formula serves.
#include <climits>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "chess/textio.h"
#include "chess/util.h"
#include "uci/engineControl.h"
#include "uci/uciProtocol.h"

namespace {

const char* const BLACK_TO_MOVE_FEN = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1";

struct Limits {
    int minTime, maxTime, depth, nodes;
    bool operator==(const Limits&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Limits& l) {
    return os << "min " << l.minTime << " max " << l.maxTime << " depth " << l.depth << " nodes " << l.nodes;
}

// Limits for the words of a "go" line, read as the command handler reads them.
Limits limitsFor(const std::string& goLine, bool ponderOption, bool blackToMove = false) {
    std::ostringstream sink;
    EngineControl engine(sink);
    engine.optPonder = ponderOption;
    engine.rootPosition = TextIO::parseFen(blackToMove ? BLACK_TO_MOVE_FEN : startFen);
    std::vector<std::string> words;
    splitWords(goLine, words);
    bool ponder;
    engine.limitsFromGo(UCIProtocol::parseGoWords(words, ponder));
    return {engine.minTimeMs, engine.maxTimeMs, engine.depthLimit, engine.nodeLimit};
}

struct Row {
    const char* go;
    bool ponder;
    bool blackToMove;
    Limits expected;
};

void expectRows(const std::vector<Row>& rows) {
    for (const Row& r : rows)
        EXPECT_EQ(limitsFor(r.go, r.ponder, r.blackToMove), r.expected)
            << r.go << (r.ponder ? " (Ponder on)" : " (Ponder off)");
}

TEST(TimeAllocationTest, WorkedExamples) {
    expectRows({
        {"go wtime 60000", true, false, {1671, 6684, -1, -1}},
        {"go wtime 60000", false, false, {1114, 4456, -1, -1}},
        {"go wtime 300000 movestogo 40", true, false, {9775, 39100, -1, -1}},
        {"go wtime 300000 movestogo 40", false, false, {6353, 25412, -1, -1}},
        {"go btime 10000 binc 2000", true, true, {1898, 7592, -1, -1}},
        {"go wtime 20000 movestogo 5", true, false, {4037, 10092, -1, -1}},
        {"go wtime 5000 winc 100 movestogo 3", false, false, {1190, 2975, -1, -1}},
        {"go wtime 1000 movestogo 1", false, false, {85, 100, -1, -1}},
        {"go wtime 3000 winc 3000", false, false, {2000, 2000, -1, -1}},
        {"go wtime 500", false, false, {1, 1, -1, -1}},
        {"go winc 1000", true, false, {0, 0, -1, -1}},
        {"go", true, false, {1, 1, -1, -1}},
        {"go", false, false, {1, 1, -1, -1}},
        {"go depth 7", true, false, {-1, -1, 7, -1}},
        {"go depth 7", false, false, {-1, -1, 7, -1}},
        {"go mate 3", true, false, {-1, -1, 5, -1}},
        {"go mate 3", false, false, {-1, -1, 5, -1}},
        {"go movetime 2500", true, false, {2500, 2500, -1, -1}},
        {"go movetime 2500", false, false, {2500, 2500, -1, -1}},
        {"go nodes 100000", true, false, {-1, -1, -1, 100000}},
        {"go nodes 100000", false, false, {-1, -1, -1, 100000}},
        {"go infinite depth 5", true, false, {-1, -1, -1, -1}},
        {"go infinite depth 5", false, false, {-1, -1, -1, -1}},
    });
}

TEST(TimeAllocationTest, FirstApplicableRuleAlone) {
    expectRows({
        // depth before movetime, mate, nodes and the clock
        {"go depth 4 movetime 2500 wtime 60000", false, false, {-1, -1, 4, -1}},
        {"go mate 2 nodes 500", false, false, {-1, -1, 3, -1}},
        {"go movetime 700 nodes 500 wtime 60000", false, false, {700, 700, -1, -1}},
        {"go nodes 500 wtime 60000", false, false, {-1, -1, -1, 500}},
        // a zero counts as not given and falls through
        {"go depth 0 mate 0 movetime 0 nodes 0 wtime 60000", false, false, {1114, 4456, -1, -1}},
        // movestogo 1 with Ponder stays 1; 100 counts as 45; 0 as 999, then 45
        {"go wtime 1000 movestogo 1", true, false, {85, 100, -1, -1}},
        {"go wtime 60000 movestogo 100", false, false, {1114, 4456, -1, -1}},
        {"go wtime 60000 movestogo 0", false, false, {1114, 4456, -1, -1}},
        // the other side's clock is never read
        {"go wtime 60000 btime 5 binc 99999", false, false, {1114, 4456, -1, -1}},
        {"go btime 60000 wtime 5 winc 99999", true, true, {1671, 6684, -1, -1}},
    });
}

// Negative clocks and move counts (which the formula does not serve) give
// small positive limits; huge numbers do not overflow.
TEST(TimeAllocationTest, OutOfRangeInputGivesFinitePositiveLimits) {
    expectRows({
        {"go wtime -5000", true, false, {1, 1, -1, -1}},
        {"go wtime -5000 winc 3000", false, false, {1, 1, -1, -1}},
        {"go btime -1 binc 100", true, true, {1, 1, -1, -1}},
        // a negative movestogo counts as not given
        {"go wtime 60000 movestogo -1", true, false, {1671, 6684, -1, -1}},
        {"go wtime 60000 movestogo -2", false, false, {1114, 4456, -1, -1}},
        {"go wtime 60000 movestogo -2147483648", true, false, {1671, 6684, -1, -1}},
        // a negative increment only shortens the time, never below 1 ms
        {"go wtime 1000 winc -100000", false, false, {1, 1, -1, -1}},
        {"go wtime 2147483647 winc 2147483647 movestogo 1", false, false, {1825360249, 2147482647, -1, -1}},
        {"go mate 2147483647", false, false, {-1, -1, INT_MAX, -1}},
    });
    for (const char* go : {"go wtime 2147483647", "go wtime 2147483647 winc 2147483647",
                           "go wtime 2147483647 winc -2147483648", "go wtime 0 winc -2147483648"}) {
        for (bool ponder : {false, true}) {
            const Limits l = limitsFor(go, ponder);
            EXPECT_GT(l.minTime, 0) << go;
            EXPECT_GE(l.maxTime, l.minTime) << go;
        }
    }
}

}  // namespace
