// The rook against pawn bit table, from the exact results of the retrograde
// analysis. Shared by tools/krkpBitbaseGen.cpp and the tests.
//
// White is the rook side, black has the pawn (moving towards rank 1). The
// exact game values follow every promotion into rook against queen, rook,
// bishop or knight, each solved exactly as well. The table's index leaves out
// the rook's square, so each bit is decided over the rook's placements:
//
//   A bit is set when the rook side wins for a strict majority of the legal
//   rook squares of that (rook side's king, pawn side's king, pawn, side to
//   move); a rook square is legal when no other man stands on it and the
//   position is legal for the side to move (the side not to move is not in
//   check). With no legal rook square the bit is 0.
#pragma once

#include <vector>

#include "eval/endgameBitbases.h"
#include "kpkBitbaseWriter.h"
#include "kpkRetrograde.h"

namespace bitbasegen {

inline Material rookVsPawnMaterial() { return Material{WHITE_ROOK, BLACK_PAWN}; }

// Placement of the rook-against-pawn end-game: white king a, black king b,
// rook r, pawn c (the material orders the rook before the pawn).
inline std::uint32_t rookVsPawnPlacement(int a, int b, int r, int c) {
    return std::uint32_t(a + 64 * b + 4096 * r + 262144 * c);
}

struct RookSquareCount {
    int legal = 0;
    int won = 0;
    bool majorityWon() const { return 2 * won > legal; }
};

inline RookSquareCount countRookSquares(const WinTable& t, int a, int b, int c, bool pawnSideToMove) {
    RookSquareCount n;
    for (int r = 0; r < 64; r++) {
        const std::uint32_t p = rookVsPawnPlacement(a, b, r, c);
        if (t.legal(p, !pawnSideToMove)) {
            n.legal++;
            n.won += t.won(p, !pawnSideToMove);
        }
    }
    return n;
}

inline std::vector<unsigned char> buildRookVsPawn(Retrograde& solver) {
    const WinTable& t = solver.solve(rookVsPawnMaterial());
    std::vector<unsigned char> bytes(EndgameBitbases::BYTES, 0);
    for (int side = 0; side < 2; side++) {
        const bool pawnSideToMove = side == 1;
        for (int b = 0; b < 64; b++) {
            if (fileOf(b) > 3)
                continue;
            for (int c = 8; c < 56; c++) {
                for (int a = 0; a < 64; a++) {
                    if (countRookSquares(t, a, b, c, pawnSideToMove).majorityWon())
                        setBit(bytes, EndgameBitbases::rookVsPawnIndex(a, b, c, pawnSideToMove));
                }
            }
        }
    }
    return bytes;
}

}  // namespace bitbasegen
