// Perft: the number of legal move paths of a given length from a position.
#pragma once

#include <cstdint>

#include "chess/position.h"

// Counts leaf nodes at depth plies (legal moves by pseudo-legal generation
// and the legality filter; at depth 1 the legal list is counted, not made).
// No hashing. pos is unchanged on return.
std::uint64_t perft(Position& pos, int depth);
