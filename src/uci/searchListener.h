// Turns the progress reports of a running search into UCI "info" lines.
#pragma once

#include <cstdint>
#include <ostream>
#include <vector>

#include "chess/move.h"
#include "search/search.h"
#include "uci/engineControl.h"

// startThread attaches a new one to each Search, giving it the engine's own output stream, the
// same stream that carries the "bestmove" line.
class EngineControl::SearchListener : public Search::Listener {
public:
    explicit SearchListener(std::ostream& output) : out(output) {}

    void reportDepth(int depth) override;
    void reportCurrentMove(const Move& move, int moveNumber) override;
    void reportPV(int depth, int score, int timeMs, std::int64_t nodes, int nodesPerSecond, bool isMate,
                  bool upperBound, bool lowerBound, const std::vector<Move>& pv) override;
    void reportStats(std::int64_t nodes, int nodesPerSecond, int timeMs) override;

    // Held by reference, so the stream must outlive the search that reports through it.
    std::ostream& out;
};
