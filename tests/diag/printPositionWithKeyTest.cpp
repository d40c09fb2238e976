/*
 * Prints positions into a private buffer and compares the result byte for byte with the diagram,
 * the side and the key. Each case runs on a plain stream and on one with altered flags, and the
 * call must return the stream it was given without flushing it.
 */
#include "diag/printPositionWithKey.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <iomanip>
#include <string>
#include <vector>

#include "streamGuards.h"
#include "testPositions.h"

using namespace testing_support;

namespace {

// Uses snprintf, which stream flags cannot affect, and adds no prefix or padding: 10 gives "a".
std::string lowerHex(U64 key) {
    char text[32];
    std::snprintf(text, sizeof text, "%" PRIx64, static_cast<std::uint64_t>(key));
    return text;
}

// The diagram, the side to move and the key, also on a stream whose format
// flags would change a formatted insertion.
TEST(PrintPositionWithKeyTest, DiagramSideAndKey) {
    const Position start = TextIO::parseFen(startFen);
    Position black = TextIO::parseFen("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1");
    Position smallKey = start;
    smallKey.hash = 0xa;
    Position zeroKey = black;
    zeroKey.hash = 0;
    struct Case {
        const char* name;
        const Position& pos;
        const char* side;
        std::string key;
    };
    const std::vector<Case> cases = {
        {"start position", start, "white\n", lowerHex(start.hash)},
        {"black to move", black, "black\n", lowerHex(black.hash)},
        {"key below 16", smallKey, "white\n", "a"},
        {"key 0", zeroKey, "black\n", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (bool oddFlags : {false, true}) {
            FlushCountingBuffer buffer;
            std::ostream os(&buffer);
            // A formatted insertion of the key 10 would now read 012 in octal, and the width would
            // pad the first formatted insertion with zeros to 40 characters.
            if (oddFlags)
                os << std::uppercase << std::showbase << std::oct << std::setfill('0') << std::setw(40);
            EXPECT_EQ(&os, &printPositionWithKey(os, c.pos));
            EXPECT_EQ(TextIO::boardDiagram(c.pos) + c.side + c.key, buffer.str());
            EXPECT_EQ(0, buffer.flushes);
        }
    }
}

}  // namespace
