// Perft speed: start position to depth 6 and the castling/promotion-heavy
// middle-game position to depth 5.
#include <cstdint>
#include <cstdio>

#include "benches.h"
#include "chess/perft.h"
#include "chess/textio.h"
#include "chess/util.h"

// Each case is checked as well as timed: a node count that differs from the expected one marks its
// line and makes the result 1, but the remaining cases still run.
int runPerftBench() {
    struct Case {
        const char* name;
        const char* fen;
        int depth;
        std::uint64_t expected;
    };
    const Case cases[] = {
        {"start", startFen, 6, 119060324},
        {"kiwipete", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 5, 193690690},
    };
    int failures = 0;
    for (const Case& c : cases) {
        Position pos = TextIO::parseFen(c.fen);
        std::int64_t t0 = currentTimeMs();
        std::uint64_t nodes = perft(pos, c.depth);
        double seconds = double(currentTimeMs() - t0) / 1000.0;
        // The rate is 0.0 when the millisecond clock has not advanced, which avoids dividing by
        // zero; 119060324 nodes in 0.5 s print as 238.1 Mnps.
        std::printf("perft %-8s depth %d: %llu nodes, %.3f s, %.1f Mnps%s\n", c.name, c.depth,
                    static_cast<unsigned long long>(nodes), seconds, seconds > 0 ? nodes / seconds / 1e6 : 0.0,
                    nodes == c.expected ? "" : "  WRONG COUNT");
        failures += nodes != c.expected;
    }
    return failures ? 1 : 0;
}
