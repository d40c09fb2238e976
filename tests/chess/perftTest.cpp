/*
 * Counts the leaf nodes of the legal move tree with perft and compares them with known totals,
 * which exercises move generation, making and unmaking together. One table serves two tests, split
 * by the size of the expected count so that the costly depths can be run apart.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "chess/perft.h"
#include "chess/textio.h"

namespace {

struct PerftCase {
    const char* fen;
    std::vector<std::uint64_t> counts;  // depth 1, 2, ...
};

// Well-known positions with published perft results.
const PerftCase perftCases[] = {
    {startFen, {20, 400, 8902, 197281, 4865609, 119060324}},
    {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", {48, 2039, 97862, 4085603, 193690690}},
    {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", {14, 191, 2812, 43238, 674624, 11030083}},
    {"r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", {6, 264, 9467, 422333, 15833292}},
    {"rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", {44, 1486, 62379, 2103487, 89941194}},
    {"r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", {46, 2079, 89890, 3894594, 164075551}},
};

// Runs every depth whose count is at most maxNodes (fast suite) or above it (deep suite).
void runPerft(std::uint64_t minNodes, std::uint64_t maxNodes) {
    // One Position serves all depths of a case, so perft must hand it back unchanged; the FEN
    // comparison after the loop checks this.
    for (const PerftCase& c : perftCases) {
        Position pos = TextIO::parseFen(c.fen);
        for (size_t d = 0; d < c.counts.size(); d++) {
            // Both bounds are inclusive. For the starting position, 197281 at depth 4 is shallow
            // and 4865609 at depth 5 is deep.
            if (c.counts[d] < minNodes || c.counts[d] > maxNodes)
                continue;
            EXPECT_EQ(c.counts[d], perft(pos, int(d + 1))) << c.fen << " depth " << d + 1;
        }
        EXPECT_EQ(c.fen, TextIO::toFen(pos));
    }
}

TEST(PerftTest, KnownCountsShallow) { runPerft(0, 3000000); }

// Starts one above the shallow limit, so no count is skipped or run twice; ~0ULL is the largest
// value and means no upper limit.
TEST(PerftTest, KnownCountsDeep) { runPerft(3000001, ~0ULL); }

}  // namespace
