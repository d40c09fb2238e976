// End-game knowledge: once little material is left, known end-games replace
// or adjust the score (drawn material, the wrong rook pawn, king and queen or
// rook against a pawn, king and pawn against king, mating material).
#include "eval/evaluate.h"

namespace {

// Non-pawn material too small to mate with: a single minor piece.
constexpr int MINOR_ONLY = 592;
constexpr int MINOR_PIECE = 385;
constexpr int EXCESS_BONUS = 300;

constexpr U64 bit(int sq) { return 1ULL << sq; }

int rotated(int sq) { return 63 - sq; }

// The tables hold only positions with the key king on files a-d; the others
// are their mirror images across the d/e line.
void mirrorOntoQueenSide(int& keyKing, int& otherKing, int& pawn) {
    if (fileOf(keyKing) >= 4) {
        keyKing ^= 7;
        otherKing ^= 7;
        pawn ^= 7;
    }
}

// Distance of a square to the nearer corner of the colour of the side's
// bishops (dark when any of them stands on a dark square).
int cornerMeasure(U64 bishops, int sq) {
    if (bishops & Evaluate::DARK_SQUARES)
        return Evaluate::bishopCornerDistance[sq];
    return Evaluate::bishopCornerDistance[(7 - rankOf(sq)) * 8 + fileOf(sq)];
}

// A side with only a rook pawn (or no pawn), bishops that cannot control the
// promotion corner and nothing else cannot win once the defending king holds
// the corner. white: the side with the pawn is white (promotes on rank 8).
bool wrongCornerDraw(const Position& pos, bool white) {
    const U64 pawns = pos.pieceBits[white ? WHITE_PAWN : BLACK_PAWN];
    const U64 bishops = pos.pieceBits[white ? WHITE_BISHOP : BLACK_BISHOP];
    const U64 others = pos.pieceBits[white ? WHITE_KNIGHT : BLACK_KNIGHT] |
                       pos.pieceBits[white ? WHITE_ROOK : BLACK_ROOK] |
                       pos.pieceBits[white ? WHITE_QUEEN : BLACK_QUEEN];
    if (others)
        return false;
    const int defender = white ? pos.blackKingSquare : pos.whiteKingSquare;
    const int rank = white ? 7 : 0;          // promotion rank
    const int inner = white ? 6 : 1;         // the rank next to it
    for (int file : {0, 7}) {
        const int corner = squareOf(file, rank);
        const U64 cornerColour = (bit(corner) & Evaluate::DARK_SQUARES) ? Evaluate::DARK_SQUARES
                                                                         : Evaluate::LIGHT_SQUARES;
        const int next = file == 0 ? 1 : 6;
        const U64 cornerBlock = bit(corner) | bit(squareOf(next, rank)) | bit(squareOf(file, inner)) |
                                bit(squareOf(next, inner));
        if ((pawns & ~Evaluate::fileMask[file]) == 0 && (bishops & cornerColour) == 0 &&
            (bit(defender) & cornerBlock))
            return true;
    }
    return false;
}

// The stronger side (white's view; score is its score) is more than a minor
// piece ahead and the weaker side has no pawns: it should win, except with
// two knights alone; king, bishop and knight drive the king to a corner of
// the bishop's colour.
int excessMaterialScore(int score, U64 knights, U64 bishops, int strongPieces, int weakPieces, int weakKing) {
    const int knightCount = BitBoard::bitCount(knights);
    const bool bareMinors = strongPieces == 2 * MINOR_PIECE && weakPieces == 0;
    if (knightCount == 2 && bareMinors)
        return score / 50;
    if (knightCount == 1 && BitBoard::bitCount(bishops) == 1 && bareMinors)
        return score / 10 - 10 * cornerMeasure(bishops, weakKing) + 1140;
    return score + EXCESS_BONUS;
}

}  // namespace

int Evaluate::queenVsPawnScore(int queenKing, int /*queenSquare*/, int pawnKing, int pawnSquare) {
    const int r = 1152 - 20 * kingDistance(queenKing, pawnSquare);
    // A rook or bishop pawn on its seventh rank, backed by its king, draws
    // unless the queen side's king is close enough to help.
    U64 winningZone;
    switch (pawnSquare) {
    case A2: winningZone = 0xF1F1F1F1FULL; break;
    case C2: winningZone = 0x71F1F1FULL; break;
    case F2: winningZone = 0xE0F8F8F8ULL; break;
    case H2: winningZone = 0xF0F8F8F8F8ULL; break;
    default: return r;
    }
    const int fileGap = fileOf(pawnSquare) - fileOf(pawnKing);
    if (rankOf(pawnKing) <= 1 && fileGap <= 2 && fileGap >= -2 && (winningZone & bit(queenKing)) == 0)
        return r / 50;
    return r;
}

int Evaluate::rookVsPawnScore(int rookKing, int pawnKing, int pawnSquare, bool rookSideToMove) {
    mirrorOntoQueenSide(pawnKing, rookKing, pawnSquare);
    const int n = EndgameBitbases::rookVsPawnIndex(rookKing, pawnKing, pawnSquare, !rookSideToMove);
    if (EndgameBitbases::bit(rookVsPawnBitbase, n))
        return 651 + 23 * rankOf(pawnSquare);
    return (501 + 23 * rankOf(pawnSquare)) / 50;
}

int Evaluate::kingPawnVsKingScore(int pawnKing, int loneKing, int pawnSquare, bool pawnSideToMove) {
    mirrorOntoQueenSide(pawnKing, loneKing, pawnSquare);
    const int n = EndgameBitbases::kingPawnVsKingIndex(pawnKing, loneKing, pawnSquare, !pawnSideToMove);
    if (EndgameBitbases::bit(kingPawnVsKingBitbase, n))
        return 1083 + 23 * rankOf(pawnSquare);
    return 0;
}

// The rules in a fixed order; the first that matches gives the score
// (white's view). score is the running score of the earlier steps.
int Evaluate::endGameScore(const Position& pos, const Material& m, int score) {
    if (m.mw + m.mb > ENDGAME_MATERIAL)
        return score;
    const int wk = pos.whiteKingSquare, bk = pos.blackKingSquare;
    const U64 wp = pos.pieceBits[WHITE_PAWN], bp = pos.pieceBits[BLACK_PAWN];
    const U64 wb = pos.pieceBits[WHITE_BISHOP], bb = pos.pieceBits[BLACK_BISHOP];

    if (m.pw == 0 && m.pb == 0 && m.nw <= MINOR_ONLY && m.nb <= MINOR_ONLY)
        return 0;
    if (m.mw == pieceValue[WHITE_QUEEN] && m.mb == pieceValue[BLACK_PAWN] && pos.pieceBits[WHITE_QUEEN])
        return queenVsPawnScore(wk, BitBoard::firstSquare(pos.pieceBits[WHITE_QUEEN]), bk, BitBoard::firstSquare(bp));
    if (m.mw == pieceValue[WHITE_ROOK] && pos.pieceBits[WHITE_ROOK]) {
        if (m.mb == pieceValue[BLACK_PAWN])
            return rookVsPawnScore(wk, bk, BitBoard::firstSquare(bp), pos.whiteToMove);
        if (m.mb == pieceValue[BLACK_BISHOP] && bb)
            return score / 8 - 7 * cornerMeasure(bb, bk) + 49;
    }
    if (m.mw == pieceValue[WHITE_PAWN] && m.mb == pieceValue[BLACK_QUEEN] && pos.pieceBits[BLACK_QUEEN])
        return -queenVsPawnScore(rotated(bk), rotated(BitBoard::firstSquare(pos.pieceBits[BLACK_QUEEN])),
                                 rotated(wk), rotated(BitBoard::firstSquare(wp)));
    if (m.mb == pieceValue[BLACK_ROOK] && pos.pieceBits[BLACK_ROOK]) {
        if (m.mw == pieceValue[WHITE_PAWN])
            return -rookVsPawnScore(rotated(bk), rotated(wk), rotated(BitBoard::firstSquare(wp)), !pos.whiteToMove);
        if (m.mw == pieceValue[WHITE_BISHOP] && wb)
            return score / 8 + 7 * cornerMeasure(wb, wk) - 49;
    }
    if (score > 0) {
        if (m.pw == 0 && m.nw <= m.nb + MINOR_PIECE)
            return m.nw > MINOR_ONLY ? score / 8 : -(m.mb / 50);
        if (wrongCornerDraw(pos, true))
            return 0;
    }
    if (m.pb == 0) {
        if (m.nw - m.nb > MINOR_PIECE)
            return excessMaterialScore(score, pos.pieceBits[WHITE_KNIGHT], wb, m.nw, m.nb, bk);
        if (m.nw + m.nb == 0 && m.pw == pieceValue[WHITE_PAWN])
            return kingPawnVsKingScore(wk, bk, BitBoard::firstSquare(wp), pos.whiteToMove);
        if (score < 0 && m.nb <= m.nw + MINOR_PIECE)
            return m.nb > MINOR_ONLY ? score / 8 : m.mw / 50;
    }
    if (score < 0 && wrongCornerDraw(pos, false))
        return 0;
    if (m.pw > 0)
        return score;
    if (m.nb - m.nw > MINOR_PIECE)
        return -excessMaterialScore(-score, pos.pieceBits[BLACK_KNIGHT], bb, m.nb, m.nw, wk);
    if (m.nw + m.nb == 0 && m.pb == pieceValue[BLACK_PAWN])
        return -kingPawnVsKingScore(rotated(bk), rotated(wk), rotated(BitBoard::firstSquare(bp)), !pos.whiteToMove);
    return score;
}
