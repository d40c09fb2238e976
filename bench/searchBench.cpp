// Search speed and the node-count signature: a fixed set of positions
// searched to a fixed depth on one thread with a 16 MB table. Any change that
// should not change play must keep the signature. Only the searches are
// timed, not the making of each position's fresh table (a GUI's "go" finds
// its table made).
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "benches.h"
#include "search/searchSignature.h"

int runSearchBench() {
    const char* depthText = std::getenv("VELTRIN_BENCH_DEPTH");
    const int depth = depthText ? std::atoi(depthText) : SearchSignature::BENCH_DEPTH;
    // VELTRIN_BENCH_POSITION=k (1-based) searches the k-th position alone.
    const size_t count = SearchSignature::positions().size();
    size_t first = 0, last = count;
    if (const char* positionText = std::getenv("VELTRIN_BENCH_POSITION")) {
        const long k = std::strtol(positionText, nullptr, 10);
        if (k < 1 || static_cast<size_t>(k) > count) {
            std::fprintf(stderr, "VELTRIN_BENCH_POSITION must be 1 to %zu\n", count);
            return 1;
        }
        first = static_cast<size_t>(k) - 1;
        last = first + 1;
    }
    std::int64_t totalNodes = 0;
    double seconds = 0;
    for (size_t i = first; i < last; i++) {
        const SearchSignature::Result r = SearchSignature::run(SearchSignature::positions()[i], depth);
        std::printf("position %2zu: best %-6s nodes %10lld\n", i + 1, r.bestMove.c_str(),
                    static_cast<long long>(r.nodes));
        totalNodes += r.nodes;
        seconds += r.searchSeconds;
    }
    std::printf("search depth %d: %lld nodes, %.3f s, %.0f nodes/s\n", depth, static_cast<long long>(totalNodes),
                seconds, seconds > 0 ? totalNodes / seconds : 0.0);
    return 0;
}
