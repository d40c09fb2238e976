// Two read-only end-game bit tables, generated off line and compiled in as
// constant data (src/eval/endgameBitbases.cpp): king and pawn against king,
// and rook against pawn. Bit n lives in byte n / 8 at bit n % 8 (least
// significant first).
#pragma once

#include "chess/types.h"

struct EndgameBitbases {
    static constexpr int BYTES = 24576;

    // King and pawn against king, the pawn moving towards rank 8. A set bit:
    // the pawn side wins (exact game value). Index of pawn side's king a on
    // files a-d, lone king b, pawn c on ranks 2-7.
    static const unsigned char kingPawnVsKing[BYTES];
    static constexpr int kingPawnVsKingIndex(int a, int b, int c, bool loneKingToMove) {
        return (c - 8) + 48 * b + 3072 * fileOf(a) + 12288 * rankOf(a) + (loneKingToMove ? 98304 : 0);
    }

    // Rook side (king a, rook anywhere) against pawn side (king b on files
    // a-d, pawn c on ranks 2-7 moving towards rank 1). A set bit: the rook
    // side wins for a strict majority of the rook's legal squares.
    static const unsigned char rookVsPawn[BYTES];
    static constexpr int rookVsPawnIndex(int a, int b, int c, bool pawnSideToMove) {
        return a + 64 * (c - 8) + 3072 * fileOf(b) + 12288 * rankOf(b) + (pawnSideToMove ? 98304 : 0);
    }

    static bool bit(const unsigned char* table, int n) { return (table[n >> 3] >> (n & 7)) & 1; }
};
