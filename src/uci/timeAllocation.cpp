// Clock management: shares the remaining time among the moves expected
// before the next time control, keeps a safety margin, and takes more time
// per move when pondering (the opponent's time is then partly ours).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "uci/engineControl.h"

namespace {

constexpr int MOVES_TO_GO_DEFAULT = 999;
constexpr int MOVES_TO_GO_CAP = 45;
constexpr double PONDER_FACTOR = 0.65;
constexpr std::int64_t MARGIN_CAP_MS = 1000;
constexpr double SAFETY_FACTOR = 0.85;
constexpr double MAX_FACTOR_PER_MOVE = 0.5;
constexpr double MAX_FACTOR_LOW = 2.5;
constexpr double MAX_FACTOR_HIGH = 4.0;

int clampToInt(std::int64_t v) {
    return static_cast<int>(std::min<std::int64_t>(v, std::numeric_limits<int>::max()));
}

}  // namespace

void EngineControl::limitsFromGo(const GoParameters& go) {
    minTimeMs = maxTimeMs = depthLimit = nodeLimit = -1;
    if (go.untilStop)
        return;
    if (go.depthLimit > 0) {
        depthLimit = go.depthLimit;
        return;
    }
    if (go.mateIn > 0) {
        depthLimit = clampToInt(2 * std::int64_t(go.mateIn) - 1);
        return;
    }
    if (go.fixedMoveTime > 0) {
        minTimeMs = maxTimeMs = go.fixedMoveTime;
        return;
    }
    if (go.nodeLimit > 0) {
        nodeLimit = go.nodeLimit;
        return;
    }

    // A "movestogo" below 1 is read as not given, so the divisor is never 0.
    int moves = go.movesLeft > 0 ? go.movesLeft : MOVES_TO_GO_DEFAULT;
    moves = std::min(moves, MOVES_TO_GO_CAP);
    if (optPonder)
        moves = static_cast<int>(std::ceil(moves * PONDER_FACTOR));

    // 64-bit arithmetic: remaining times and increments near the int range
    // must not overflow.
    const bool white = rootPosition.whiteToMove;
    const std::int64_t time = white ? go.whiteTime : go.blackTime;
    const std::int64_t inc = white ? go.whiteInc : go.blackInc;
    if (time < 0) {
        // The clock has run out: answer at once, with the smallest limits
        // that are still limits (a negative one would mean none at all).
        minTimeMs = maxTimeMs = 1;
        return;
    }
    const std::int64_t margin = std::min(MARGIN_CAP_MS, time * 9 / 10);
    const std::int64_t t =
        static_cast<std::int64_t>(((time + inc * (moves - 1) - margin) / moves) * SAFETY_FACTOR);
    const double factor = std::max(MAX_FACTOR_LOW, std::min(moves * MAX_FACTOR_PER_MOVE, MAX_FACTOR_HIGH));
    const std::int64_t maxRaw = static_cast<std::int64_t>(t * factor);
    const std::int64_t cap = time - margin;
    minTimeMs = t <= 0 ? 1 : clampToInt(std::min(t, cap));
    maxTimeMs = maxRaw <= 0 ? 1 : clampToInt(std::min(maxRaw, cap));
}
