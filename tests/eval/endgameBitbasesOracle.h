// Independent checks of the end-game solver: the engine's own move
// generator replays each entry, and the results together with their depths
// must form a proof. A won entry needs a won successor of smaller depth
// (white to move) or only won successors of smaller depth (black to move, 0
// for mate), so every claimed win is real; an entry not won needs no won
// successor (white) or one successor not won, or stalemate (black), so no
// real win is missed. Moves that leave the table are judged by the caller.
#pragma once

#include <algorithm>
#include <string>

#include "chess/moveGen.h"
#include "chess/position.h"
#include "kpkRetrograde.h"

namespace bitbase_oracle {

using bitbasegen::Men;
using bitbasegen::WinTable;

inline bool sharesSquare(const Men& m) {
    U64 occ = 0;
    for (int i = 0; i < m.count; i++) {
        if (occ & (1ULL << m.square[i]))
            return true;
        occ |= 1ULL << m.square[i];
    }
    return false;
}

// Only for men on distinct squares.
inline Position positionOf(const Men& m, bool whiteToMove) {
    Position pos;
    for (int i = 0; i < m.count; i++)
        pos.setPiece(m.square[i], m.code[i]);
    pos.setWhiteMove(whiteToMove);
    return pos;
}

inline bool legalByEngine(const Men& m, bool whiteToMove) {
    if (sharesSquare(m))
        return false;
    for (int i = 0; i < m.count; i++)
        if ((m.code[i] == WHITE_PAWN || m.code[i] == BLACK_PAWN) && (rankOf(m.square[i]) == 0 || rankOf(m.square[i]) == 7))
            return false;
    // The side not to move must not be in check.
    return !MoveGen::isInCheck(positionOf(m, !whiteToMove));
}

// The men of a position: kings first, then the others by ascending code.
inline Men menOf(const Position& pos) {
    Men m;
    m.count = 2;
    m.square[0] = pos.whiteKingSquare;
    m.square[1] = pos.blackKingSquare;
    for (int code = WHITE_QUEEN; code < PIECE_COUNT; code++) {
        if (code == BLACK_KING)
            continue;
        for (U64 b = pos.pieceBits[code]; b && m.count < 4; b &= b - 1) {
            m.code[m.count] = code;
            m.square[m.count++] = BitBoard::firstSquare(b);
        }
    }
    return m;
}

inline bool sameMaterial(const Men& m, const WinTable& t) {
    if (m.count != 2 + t.material().count)
        return false;
    for (int i = 2; i < m.count; i++)
        if (m.code[i] != t.material().extras[i - 2])
            return false;
    return true;
}

// A lone piece (queen or rook) against a lone king, black to move: white
// wins unless black can take the piece or is stalemated (with white to move
// such a position is always won).
inline bool pieceVsKingBlackToMoveWon(Position& pos) {
    MoveGen::MoveList list = MoveGen::legalMoves(pos);
    if (list.size == 0)
        return MoveGen::isInCheck(pos);
    for (int i = 0; i < list.size; i++)
        if (!pos.isEmptySquare(list.moves[i].to))
            return false;
    return true;
}

// Checks one entry of the table (which must have been solved with depths);
// exitWon(position after the move) judges moves that leave the table.
// Returns an empty text, or what is wrong.
template <class ExitWon>
std::string checkEntry(const WinTable& t, std::uint32_t placement, bool whiteToMove, ExitWon&& exitWon) {
    const Men m = t.menOf(placement);
    const bool won = t.won(placement, whiteToMove);
    const bool legal = legalByEngine(m, whiteToMove);
    const std::string where = "placement " + std::to_string(placement) + (whiteToMove ? " wtm" : " btm");
    if (legal != t.legal(placement, whiteToMove))
        return where + ": legality differs";
    if (!legal)
        return won ? where + ": illegal entry marked won" : "";
    const int depth = won ? t.depth(placement, whiteToMove) : 0;

    Position pos = positionOf(m, whiteToMove);
    const MoveGen::MoveList list = MoveGen::legalMoves(pos);
    int wonSuccessors = 0, shallowerWon = 0;
    for (int i = 0; i < list.size; i++) {
        Position after = pos;
        UndoInfo undo;
        after.makeMove(list.moves[i], undo);
        const Men next = menOf(after);
        bool nextWon;
        int nextDepth = 0;
        if (sameMaterial(next, t)) {
            const std::uint32_t p = WinTable::placementOf(next);
            nextWon = t.won(p, !whiteToMove);
            if (nextWon)
                nextDepth = t.depth(p, !whiteToMove);
        } else {
            nextWon = exitWon(after);
        }
        if (nextWon) {
            wonSuccessors++;
            if (nextDepth < depth)
                shallowerWon++;
        }
    }
    if (whiteToMove) {
        if (won != (wonSuccessors > 0))
            return where + ": white's result differs from its moves";
        if (won && shallowerWon == 0)
            return where + ": no winning move of smaller depth";
    } else {
        const bool expected = list.size == 0 ? MoveGen::isInCheck(pos) : wonSuccessors == list.size;
        if (won != expected)
            return where + ": black's result differs from its moves";
        if (won && (list.size == 0 ? depth != 0 : shallowerWon != list.size))
            return where + ": depth does not fall along every black move";
    }
    return "";
}

}  // namespace bitbase_oracle
