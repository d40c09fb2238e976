// A position with its hash key, for inspection in a debugger.
#pragma once

#include <ostream>

#include "chess/position.h"

// Writes the board diagram, "white" or "black" for the side to move on a line
// of its own, and the hash key in lower-case hexadecimal (no prefix, no
// leading zeros, regardless of os's format flags). No line end follows the
// key and nothing is flushed. Returns os.
std::ostream& printPositionWithKey(std::ostream& os, const Position& pos);
