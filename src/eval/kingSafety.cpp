// King safety: castling prospects weighted by the material left, the pawn
// shelter of both kings (cached by pawns and king squares), rooks shut in by
// their own king, and the king-attack counts of the piece steps.
#include "eval/evaluate.h"

int Evaluate::castleFactor[256];

namespace {

// Shelter value of a king with no shelter at all (or off its first two ranks).
constexpr int SHELTER_BASE = -135;
constexpr int SHUT_IN_ROOK_PENALTY = 90;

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

constexpr U64 bit(int sq) { return 1ULL << sq; }

// A king on f/g (or b/c) of its back rank with a rook in the corner beside
// it and both pawns in front of them still on their files.
bool rookShutIn(int kingSq, U64 rooks, U64 pawns, int backRank) {
    const int base = 8 * backRank;
    if ((kingSq == base + 5 || kingSq == base + 6) && (rooks & (bit(base + 6) | bit(base + 7))) &&
        (pawns & Evaluate::fileMask[6]) && (pawns & Evaluate::fileMask[7]))
        return true;
    return (kingSq == base + 1 || kingSq == base + 2) && (rooks & (bit(base) | bit(base + 1))) &&
           (pawns & Evaluate::fileMask[0]) && (pawns & Evaluate::fileMask[1]);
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

// Both sides are weighted by black's non-pawn material.
int Evaluate::castlingTerm(const Position& pos, const Material& m) {
    const int rights = pos.castleRights;
    if (rights == 0)
        return 0;
    int w;
    if (m.nb > 3200) {
        w = 29;
    } else {
        if (m.nb <= 592)
            return 0;
        w = (40 * m.nb - 23720) / 2607 - 11;
        if (w <= 0)
            return 0;
    }
    const U64 occupied = pos.whiteBits | pos.blackBits;
    const int whiteIndex = static_cast<int>(occupied & 0x6e) + ((rights & CASTLE_WHITE_LONG) ? 1 : 0) +
                           ((rights & CASTLE_WHITE_SHORT) ? 0x80 : 0);
    const int blackIndex = static_cast<int>((occupied >> 56) & 0x6e) + ((rights & CASTLE_BLACK_LONG) ? 1 : 0) +
                           ((rights & CASTLE_BLACK_SHORT) ? 0x80 : 0);
    return ((w * castleFactor[whiteIndex]) >> 10) - ((w * castleFactor[blackIndex]) >> 10);
}

int Evaluate::computeKingShelter(const Position& pos) {
    static constexpr int whiteRows[3] = {8, 16, 24};    // ranks 2, 3, 4
    static constexpr int blackRows[3] = {48, 40, 32};   // ranks 7, 6, 5
    const U64 wp = pos.pieceBits[WHITE_PAWN], bp = pos.pieceBits[BLACK_PAWN];
    const int wk = pos.whiteKingSquare, bk = pos.blackKingSquare;
    return shelterValue(wk, wp, bp, whiteRows, rankOf(wk) <= 1) -
           shelterValue(bk, bp, wp, blackRows, rankOf(bk) >= 6);
}

// Run only while the average non-pawn material is above 978; fades in
// linearly up to 3970.
int Evaluate::kingSafety(const Position& pos, const Material& m) const {
    const int wk = pos.whiteKingSquare, bk = pos.blackKingSquare;
    const U64 key = kingShelterKey(pos);
    KingShelterEntry& e = kingShelterTable[key & (KING_SHELTER_TABLE_SIZE - 1)];
    if (e.key != key) {
        e.score = computeKingShelter(pos);
        e.key = key;
    }
    int k = e.score;
    if (rankOf(wk) == 0 && rookShutIn(wk, pos.pieceBits[WHITE_ROOK], pos.pieceBits[WHITE_PAWN], 0))
        k -= SHUT_IN_ROOK_PENALTY;
    if (rankOf(bk) == 7 && rookShutIn(bk, pos.pieceBits[BLACK_ROOK], pos.pieceBits[BLACK_PAWN], 7))
        k += SHUT_IN_ROOK_PENALTY;
    k += 4 * (attacksOnBlackKing - attacksOnWhiteKing);
    const int average = (m.nw + m.nb) / 2;
    return average > 3970 ? k : (average - 978) * k / 2992;
}
