// Consistency check of a Position: recomputes every derived field (keys,
// bit boards, material, piece-square sums, king squares) from the board and
// compares. Used by the tests and by debug builds.
#pragma once

#include <string>

#include "chess/position.h"

class PositionChecker {
public:
    // Empty when consistent, otherwise the name of the first wrong field.
    static std::string firstInconsistency(const Position& pos);
    static bool isConsistent(const Position& pos) { return firstInconsistency(pos).empty(); }

    // Hash keys computed from scratch by their definitions.
    static U64 computeHash(const Position& pos);
    static U64 computePawnHash(const Position& pos);
};
