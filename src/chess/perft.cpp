/*
 * Counts move paths by depth-first recursion, making and unmaking moves on the one shared
 * position.
 */
#include "chess/perft.h"

#include "chess/moveGen.h"
#include "chess/positionChecker.h"

std::uint64_t perft(Position& pos, int depth) {
    if (depth <= 0)
        return 1;
#ifndef NDEBUG
    VELTRIN_ASSERT(PositionChecker::isConsistent(pos));
#endif
    const MoveGen::MoveList list = MoveGen::legalMoves(pos);
    if (depth == 1)
        return static_cast<std::uint64_t>(list.size);
    std::uint64_t nodes = 0;
    // One record serves all siblings, since each move is unmade before the next makeMove
    // overwrites it.
    UndoInfo undo;
    for (int i = 0; i < list.size; i++) {
        pos.makeMove(list.moves[i], undo);
        nodes += perft(pos, depth - 1);
        pos.unmakeMove(list.moves[i], undo);
    }
    return nodes;
}
