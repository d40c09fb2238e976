// King safety: castling prospects weighted by the material left, the pawn
// shelter of both kings (cached by pawns and king squares), rooks shut in by
// their own king, and the king-attack counts of the piece steps. The terms
// read on every evaluation are defined inline in evaluate.h; here are the
// shelter computed on a cache miss and the castling weights built at start-up.
#include "eval/evaluate.h"

int Evaluate::castleFactor[256];

namespace {

// Shelter value of a king with no shelter at all (or off its first two ranks).
constexpr int SHELTER_BASE = -135;

// Penalty for a file next to the king without pawns of one colour; the
// centre files matter less, as the king rarely stays there.
int openFilePenalty(int file) { return file == 3 || file == 4 ? 10 : 25; }

// Shelter of one king from the pawns on its file and the neighbouring files.
// rowShift[i] is the shift from rank 1 to the king side's (i + 2)-th rank,
// counted from its own side; onHomeRanks: the king stands on its first or
// second rank (anywhere else it has no shelter).
int shelterValue(int kingSq, U64 own, U64 enemy, const int (&rowShift)[3], bool onHomeRanks) {
    if (!onHomeRanks)
        return SHELTER_BASE;
    const int file = fileOf(kingSq);
    const int files = ((1 << file) | (2 << file) | ((1 << file) >> 1)) & 0xff;
    const U64 row2 = static_cast<U64>(files) << rowShift[0];
    const U64 row3 = static_cast<U64>(files) << rowShift[1];
    const U64 row4 = static_cast<U64>(files) << rowShift[2];
    const int s = 3 * BitBoard::bitCount(own & row2) + 2 * BitBoard::bitCount(own & row3) -
                  2 * BitBoard::bitCount(enemy & (row2 | row3)) - BitBoard::bitCount(enemy & row4);
    int penalty = 0;
    for (int f = 0; f < 8; f++) {
        if ((files & (1 << f)) == 0)
            continue;
        if ((own & Evaluate::fileMask[f]) == 0)
            penalty += openFilePenalty(f);
        if ((enemy & Evaluate::fileMask[f]) == 0)
            penalty += openFilePenalty(f);
    }
    return (s < 8 ? s : 8) * 15 - penalty + SHELTER_BASE;
}

}  // namespace

// Castling weight of one side by its index: bit 0 long right, bits 1-3 the
// b-, c-, d-squares occupied, bits 5-6 the f-, g-squares occupied, bit 7 the
// short right. The fewer pieces in the way of a kept right, the more it is worth.
void Evaluate::buildCastleFactor() {
    for (int k = 0; k < 256; k++) {
        const int longCost = (k & 1) ? 2 + BitBoard::bitCount(static_cast<U64>(k & 0x0e)) : 100;
        const int shortCost = (k & 0x80) ? 2 + BitBoard::bitCount(static_cast<U64>(k & 0x60)) : 100;
        castleFactor[k] = 1024 / (longCost < shortCost ? longCost : shortCost);
    }
}

// Flattened: both shelter values expanded in place, with their rows as constants.
[[gnu::flatten]] int Evaluate::computeKingShelter(const Position& pos) {
    static constexpr int whiteRows[3] = {8, 16, 24};    // ranks 2, 3, 4
    static constexpr int blackRows[3] = {48, 40, 32};   // ranks 7, 6, 5
    const U64 wp = pos.pieceBits[WHITE_PAWN], bp = pos.pieceBits[BLACK_PAWN];
    const int wk = pos.whiteKingSquare, bk = pos.blackKingSquare;
    return shelterValue(wk, wp, bp, whiteRows, rankOf(wk) <= 1) -
           shelterValue(bk, bp, wp, blackRows, rankOf(bk) >= 6);
}
