// The king-and-pawn against king bit table, from the exact results of the
// retrograde analysis. Shared by tools/kpkBitbaseGen.cpp and the tests.
//
// White has the pawn. Its promotions (queen, rook, bishop, knight) lead into
// the solved king-and-piece end-games, so a promotion counts as a win exactly
// when the new piece is safe and black is not stalemated (under-promotion to
// a rook included). Entries of impossible positions (men on one square,
// adjacent kings, the side not to move in check) are 0.
#pragma once

#include <vector>

#include "eval/endgameBitbases.h"
#include "kpkBitbaseWriter.h"
#include "kpkRetrograde.h"

namespace bitbasegen {

inline Material kingPawnVsKingMaterial() { return Material{WHITE_PAWN}; }

inline std::vector<unsigned char> buildKingPawnVsKing(Retrograde& solver) {
    const WinTable& t = solver.solve(kingPawnVsKingMaterial());
    std::vector<unsigned char> bytes(EndgameBitbases::BYTES, 0);
    for (int side = 0; side < 2; side++) {
        const bool loneKingToMove = side == 1;
        for (int a = 0; a < 64; a++) {
            if (fileOf(a) > 3)
                continue;
            for (int b = 0; b < 64; b++) {
                for (int c = 8; c < 56; c++) {
                    const std::uint32_t placement = std::uint32_t(a + 64 * b + 4096 * c);
                    if (t.won(placement, !loneKingToMove))
                        setBit(bytes, EndgameBitbases::kingPawnVsKingIndex(a, b, c, loneKingToMove));
                }
            }
        }
    }
    return bytes;
}

}  // namespace bitbasegen
