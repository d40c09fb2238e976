// Reproducible positions from random legal play, for tests and benchmarks.
#pragma once

#include <cstddef>
#include <limits>
#include <random>
#include <vector>

#include "chess/moveGen.h"

// Appends pos and the positions of up to maxPlies random legal moves after
// it (one generator draw per move), stopping early at mate, stalemate or once
// out holds limit positions.
inline void appendRandomPlayout(Position pos, int maxPlies, std::mt19937_64& rng, std::vector<Position>& out,
                                std::size_t limit = std::numeric_limits<std::size_t>::max()) {
    for (int ply = 0; ply < maxPlies && out.size() < limit; ply++) {
        out.push_back(pos);
        MoveGen::MoveList list = MoveGen::legalMoves(pos);
        if (list.size == 0)
            break;
        UndoInfo undo;
        pos.makeMove(list.moves[rng() % list.size], undo);
    }
}
