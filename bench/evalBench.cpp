// Evaluation speed: static evaluations per second over a fixed set of a few
// thousand positions, with warm pawn and king-shelter caches. The score
// cache would answer every repeat, so each position's slot is emptied first
// and the evaluation itself is timed. The positions come from short random
// playouts, with a fixed seed, of the search benchmark's positions (openings,
// middle games and end games), so every run scores the same positions; the
// printed sum of scores is their signature.
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "benches.h"
#include "chess/moveGen.h"
#include "chess/randomPlayout.h"
#include "chess/textio.h"
#include "chess/util.h"
#include "eval/evaluate.h"
#include "search/searchSignature.h"

namespace {

constexpr int PLAYOUT_PLIES = 60;
constexpr int TARGET_POSITIONS = 4000;
constexpr std::int64_t MIN_BENCH_MS = 2000;

// Every position of random legal playouts from the search benchmark's
// positions, taken in turn.
std::vector<Position> benchPositions() {
    std::vector<Position> starts;
    for (const std::string& fen : SearchSignature::positions())
        starts.push_back(TextIO::parseFen(fen));
    std::mt19937_64 rng(20261221);
    std::vector<Position> out;
    for (size_t game = 0; out.size() < TARGET_POSITIONS; game++)
        appendRandomPlayout(starts[game % starts.size()], PLAYOUT_PLIES, rng, out, TARGET_POSITIONS);
    return out;
}

// The evaluation of pos with its score-cache slot emptied first.
int evaluateUncached(Evaluate& evaluator, const Position& pos) {
    Evaluate::scoreCache[pos.hash & (Evaluate::SCORE_CACHE_SIZE - 1)] = Evaluate::EMPTY_SCORE_SLOT;
    return evaluator.evaluatePosition(pos);
}

}  // namespace

int runEvalBench() {
    const std::vector<Position> positions = benchPositions();
    Evaluate evaluator;
    std::int64_t signature = 0;
    for (const Position& pos : positions)  // warms both caches
        signature += evaluateUncached(evaluator, pos);

    // Timed rounds over the same positions; each round must repeat the
    // warm-up's sum, or cached entries would disagree with fresh ones.
    std::int64_t rounds = 0, checksum = 0, elapsed = 0;
    const std::int64_t t0 = currentTimeMs();
    while (elapsed < MIN_BENCH_MS) {
        for (const Position& pos : positions)
            checksum += evaluateUncached(evaluator, pos);
        rounds++;
        elapsed = currentTimeMs() - t0;
    }
    const bool consistent = checksum == rounds * signature;
    const double evaluations = static_cast<double>(rounds) * static_cast<double>(positions.size());
    const double seconds = static_cast<double>(elapsed) / 1000.0;
    std::printf("eval %llu positions: %.0f evaluations, %.3f s, %.2f M evals/s, signature %lld%s\n",
                static_cast<unsigned long long>(positions.size()), evaluations, seconds,
                evaluations / seconds / 1e6, static_cast<long long>(signature),
                consistent ? "" : "  SCORES CHANGED BETWEEN ROUNDS");
    return consistent ? 0 : 1;
}
