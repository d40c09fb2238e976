/*
 * Writes entries straight into small transposition tables and compares the whole printed report
 * with the expected text. Each case gets a new table, so its counts come from its own fills alone.
 */
#include "diag/printHashStats.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "streamGuards.h"

using namespace testing_support;

namespace {

using TT = TranspositionTable;

// count consecutive entries stored at depth (eighths of a ply), in the
// table's current generation or in an older one.
struct Fill {
    int count;
    int depth;
    bool current;
};

struct Case {
    const char* name;
    int log2Size;
    std::vector<Fill> fills;
    std::string expected;
};

TEST(PrintHashStatsTest, HeaderAndDepthHistogram) {
    // In the 16-entry case five slots are filled, leaving 11 unused (68.75%). Three are of the
    // current generation, at depths 160, 0 and 0, giving 18.75%; the histogram shows only depths 0
    // and 159.
    const std::vector<Case> cases = {
        {"fresh table", 10, {}, "Hash stats: size:1024 unused:1024 (100.00%) thisGen:0 (0.00%)\n"},
        {"24 current entries at depth 16", 10, {{24, 16, true}},
         "Hash stats: size:1024 unused:1000 (97.66%) thisGen:24 (2.34%)\n"
         " 16       24 (  2.34%)\n"},
        {"depth 160 and more only in the header, old entries only in the histogram", 4,
         {{1, 160, true}, {1, 65535, false}, {1, 159, false}, {2, 0, true}},
         "Hash stats: size:16 unused:11 (68.75%) thisGen:3 (18.75%)\n"
         "  0        2 ( 12.50%)\n"
         "159        1 (  6.25%)\n"},
        {"every entry used", 1, {{2, 7, true}},
         "Hash stats: size:2 unused:0 (0.00%) thisGen:2 (100.00%)\n"
         "  7        2 (100.00%)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TT tt(c.log2Size);
        tt.advanceGeneration();
        tt.advanceGeneration();
        // Runs on across the fills, so no fill overwrites another; the counts of a case must not
        // exceed its table size.
        size_t next = 0;
        for (const Fill& f : c.fills) {
            for (int k = 0; k < f.count; k++) {
                TT::Entry& e = tt.entryAt(next++);
                e.bound = TT::LOWER;
                e.depth = static_cast<std::uint16_t>(f.depth);
                e.generation = static_cast<std::uint8_t>(tt.currentGeneration() - (f.current ? 0 : 1));
            }
        }
        CapturedOutput out;
        printHashStats(tt);
        EXPECT_EQ(c.expected, out.str());
        // A std::endl in the printer would fail here even with the right text.
        EXPECT_EQ(0, out.flushes());
    }
}

}  // namespace
