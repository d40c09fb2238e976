// Move rules of the small end-games the bit-table generators solve: two kings
// and at most two more men, no castling and no en passant (no side ever has
// two pawns). Moves go forward for play and backward for retrograde analysis.
#pragma once

#include <array>
#include <cstdint>

#include "chess/bitBoard.h"
#include "chess/types.h"

namespace bitbasegen {

// One placement: man 0 is the white king, man 1 the black king, the others
// follow in the order of their end-game's material.
struct Men {
    int count = 2;
    std::array<int, 4> code{WHITE_KING, BLACK_KING, EMPTY, EMPTY};
    std::array<int, 4> square{};

    U64 occupied() const {
        U64 occ = 0;
        for (int i = 0; i < count; i++)
            occ |= 1ULL << square[i];
        return occ;
    }
};

inline U64 attacksFrom(int code, int sq, U64 occ) {
    switch (code) {
    case WHITE_KING: case BLACK_KING: return BitBoard::kingAttacks[sq];
    case WHITE_QUEEN: case BLACK_QUEEN: return BitBoard::rookAttacks(sq, occ) | BitBoard::bishopAttacks(sq, occ);
    case WHITE_ROOK: case BLACK_ROOK: return BitBoard::rookAttacks(sq, occ);
    case WHITE_BISHOP: case BLACK_BISHOP: return BitBoard::bishopAttacks(sq, occ);
    case WHITE_KNIGHT: case BLACK_KNIGHT: return BitBoard::knightAttacks[sq];
    case WHITE_PAWN: return BitBoard::whitePawnAttacks[sq];
    case BLACK_PAWN: return BitBoard::blackPawnAttacks[sq];
    default: return 0;
    }
}

// Whether a man of the given colour attacks sq under the occupancy.
inline bool attacked(const Men& m, int sq, bool byWhite, U64 occ) {
    for (int i = 0; i < m.count; i++)
        if (isWhitePiece(m.code[i]) == byWhite && ((attacksFrom(m.code[i], m.square[i], occ) >> sq) & 1))
            return true;
    return false;
}

inline bool inCheck(const Men& m, bool white) {
    return attacked(m, m.square[white ? 0 : 1], !white, m.occupied());
}

// A placement is legal when no two men share a square, no pawn stands on
// rank 1 or 8 and the side not to move is not in check (this also rules out
// adjacent kings).
inline bool isLegal(const Men& m, bool whiteToMove) {
    U64 occ = 0;
    for (int i = 0; i < m.count; i++) {
        U64 bit = 1ULL << m.square[i];
        if (occ & bit)
            return false;
        occ |= bit;
        if (pieceType(m.code[i]) == 6 && (bit & (BitBoard::RANK_1 | BitBoard::RANK_8)))
            return false;
    }
    return !attacked(m, m.square[whiteToMove ? 1 : 0], whiteToMove, occ);
}

// Calls visit(after, staysInTable) for every legal move of the side. `after`
// is the placement once the move is made, with a captured man removed; moves
// that capture or promote leave the end-game (staysInTable false). The
// visitor returns false to stop early.
template <class Visit>
void forEachLegalMove(const Men& m, bool white, Visit&& visit) {
    const U64 occ = m.occupied();
    U64 own = 0;
    for (int i = 0; i < m.count; i++)
        if (isWhitePiece(m.code[i]) == white)
            own |= 1ULL << m.square[i];
    const U64 enemy = occ & ~own;

    // Makes from -> to for man i (with an optional promotion) and checks
    // that the mover's king is safe.
    auto tryMove = [&](int i, int to, int promotion) {
        Men after = m;
        bool stays = promotion == EMPTY;
        if ((enemy >> to) & 1) {
            int j = 0;
            while (after.square[j] != to)
                j++;
            for (int k = j; k + 1 < after.count; k++) {
                after.code[k] = after.code[k + 1];
                after.square[k] = after.square[k + 1];
            }
            after.count--;
            if (j < i)
                i--;
            stays = false;
        }
        after.square[i] = to;
        if (promotion != EMPTY)
            after.code[i] = promotion;
        const int king = after.square[white ? 0 : 1];
        if (attacked(after, king, !white, after.occupied()))
            return true;
        return visit(after, stays);
    };

    for (int i = 0; i < m.count; i++) {
        const int code = m.code[i];
        if (isWhitePiece(code) != white)
            continue;
        const int from = m.square[i];
        if (pieceType(code) != 6) {
            for (U64 t = attacksFrom(code, from, occ) & ~own; t; t &= t - 1)
                if (!tryMove(i, BitBoard::firstSquare(t), EMPTY))
                    return;
            continue;
        }
        const int push = white ? 8 : -8;
        U64 targets = attacksFrom(code, from, occ) & enemy;
        const int one = from + push;
        if (!((occ >> one) & 1)) {
            targets |= 1ULL << one;
            const int startRank = white ? 1 : 6;
            if (rankOf(from) == startRank && !((occ >> (one + push)) & 1))
                targets |= 1ULL << (one + push);
        }
        for (; targets; targets &= targets - 1) {
            const int to = BitBoard::firstSquare(targets);
            if (rankOf(to) == 0 || rankOf(to) == 7) {
                for (int type = 2; type <= 5; type++)  // queen, rook, bishop, knight
                    if (!tryMove(i, to, makePiece(type, white)))
                        return;
            } else if (!tryMove(i, to, EMPTY)) {
                return;
            }
        }
    }
}

// Calls visit(man, fromSquare) for every move by the side that could have
// led to this placement without a capture or a promotion. Whether the
// earlier placement is legal is left to the caller.
template <class Visit>
void forEachUnmove(const Men& m, bool white, Visit&& visit) {
    const U64 occ = m.occupied();
    for (int i = 0; i < m.count; i++) {
        const int code = m.code[i];
        if (isWhitePiece(code) != white)
            continue;
        const int to = m.square[i];
        if (pieceType(code) != 6) {
            for (U64 f = attacksFrom(code, to, occ) & ~occ; f; f &= f - 1)
                visit(i, BitBoard::firstSquare(f));
            continue;
        }
        const int back = white ? -8 : 8;
        const int one = to + back;
        const int startRank = white ? 1 : 6;
        if (rankOf(one) == 0 || rankOf(one) == 7 || ((occ >> one) & 1))
            continue;
        visit(i, one);
        if (rankOf(one + back) == startRank && !((occ >> (one + back)) & 1))
            visit(i, one + back);
    }
}

}  // namespace bitbasegen
