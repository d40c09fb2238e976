// King safety: castling prospects weighted by the material left, the pawn
// shelter of both kings (cached by pawns and king squares), rooks shut in by
// their own king, and the king-attack counts of the piece steps. The terms
// read on every evaluation are defined inline in evaluate.h; here are the
// shelter computed on a cache miss and the castling weights built at start-up.
#include "eval/evaluate.h"

#include <array>

int Evaluate::castleFactor[256];

namespace {

// Shelter value of a king with no shelter at all (or off its first two ranks).
constexpr int SHELTER_BASE = -135;

// Penalty for a file next to the king without pawns of one colour; the
// centre files matter less, as the king rarely stays there.
constexpr int openFilePenalty(int file) { return file == 3 || file == 4 ? 10 : 25; }

// Summed penalty of a set of such files (bit f: file f), built once.
constexpr std::array<int, 256> openFilesPenalty = [] {
    std::array<int, 256> t{};
    for (int files = 0; files < 256; files++) {
        for (int f = 0; f < 8; f++) {
            if (files & (1 << f))
                t[files] += openFilePenalty(f);
        }
    }
    return t;
}();

// Shelter of one king from the pawns on its file and the neighbouring files.
// rowShift[i] is the shift from rank 1 to the king side's (i + 2)-th rank,
// counted from its own side; ownFiles and enemyFiles are the fileSet of own
// and enemy; onHomeRanks: the king stands on its first or second rank
// (anywhere else it has no shelter).
int shelterValue(int kingSq, U64 own, U64 enemy, int ownFiles, int enemyFiles, const int (&rowShift)[3],
                 bool onHomeRanks) {
    if (!onHomeRanks)
        return SHELTER_BASE;
    const int file = fileOf(kingSq);
    const int files = ((1 << file) | (2 << file) | ((1 << file) >> 1)) & 0xff;
    // Pawns on the king's files of one rank (the rank shifted down to bits 0-7).
    const auto onRank = [files](U64 pawns, int shift) { return Evaluate::squaresIn8[(pawns >> shift) & files]; };
    const int s = 3 * onRank(own, rowShift[0]) + 2 * onRank(own, rowShift[1]) -
                  2 * (onRank(enemy, rowShift[0]) + onRank(enemy, rowShift[1])) - onRank(enemy, rowShift[2]);
    // The king's files without own pawns, and those without enemy pawns.
    const int penalty = openFilesPenalty[files & ~ownFiles] + openFilesPenalty[files & ~enemyFiles];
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
    const int wFiles = fileSet(wp), bFiles = fileSet(bp);
    return shelterValue(wk, wp, bp, wFiles, bFiles, whiteRows, rankOf(wk) <= 1) -
           shelterValue(bk, bp, wp, bFiles, wFiles, blackRows, rankOf(bk) >= 6);
}
