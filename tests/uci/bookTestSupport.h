// Helpers for the opening-book tests: positions reached by short algebraic
// move text from the start position.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "chess/textio.h"
#include "chess/util.h"

namespace book_test {

// Plays the blank-separated moves from the start position.
inline Position positionAfter(const std::string& moves) {
    Position pos = TextIO::parseFen(startFen);
    std::vector<std::string> words;
    splitWords(moves, words);
    for (const std::string& w : words) {
        const Move m = TextIO::parseMove(pos, w);
        EXPECT_FALSE(m.isEmpty()) << moves << ": " << w;
        if (m.isEmpty())
            break;
        UndoInfo undo;
        pos.makeMove(m, undo);
    }
    return pos;
}

}  // namespace book_test
