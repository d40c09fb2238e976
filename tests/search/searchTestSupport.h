// Helpers for running searches in tests.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "search/search.h"
#include "testPositions.h"

namespace testing_support {

struct SearchRun {
    Move best;
    std::int64_t nodes = 0;
};

// Searches fen (after the given UCI moves of game history) to a depth.
inline SearchRun searchFen(const std::string& fen, int depth, std::int64_t maxNodes = -1,
                           const std::vector<std::string>& history = {}, int strength = 1000) {
    Position pos = TextIO::parseFen(fen);
    std::vector<U64> keys;
    for (const std::string& t : history) {
        keys.push_back(pos.hash);
        UndoInfo undo;
        pos.makeMove(TextIO::parseUciMove(t), undo);
    }
    const int count = static_cast<int>(keys.size());
    keys.resize(keys.size() + Search::MAX_PLY);
    TranspositionTable tt(16);
    Search search(pos, keys, count, tt);
    search.setPlayStrength(strength, 12345);
    MoveGen::MoveList moves = MoveGen::legalMoves(pos);
    SearchRun run;
    run.best = search.findBestMove(moves, depth, maxNodes, false);
    run.nodes = search.nodeCount;
    return run;
}

}  // namespace testing_support
