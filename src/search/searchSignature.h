// The search's node-count signature: fixed positions searched to a fixed
// depth from an empty 16 MB table without time limits. The total is
// deterministic and the same on every build target.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class SearchSignature {
public:
    static constexpr int SIGNATURE_DEPTH = 7;
    static constexpr int BENCH_DEPTH = 11;

    struct Result {
        std::string bestMove;  // UCI text
        std::int64_t nodes = 0;
        double searchSeconds = 0;  // the search alone, without setting up its table
    };

    static const std::vector<std::string>& positions();
    static Result run(const std::string& fen, int depth);
    // Sum of the node counts of all positions at depth.
    static std::int64_t total(int depth);
};
