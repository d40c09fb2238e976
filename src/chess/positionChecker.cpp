/*
 * Rebuilds from pos.board the values a Position stores beside it and names the first stored value
 * that disagrees. One pass over the squares gathers bit boards, material and piece-square sums;
 * the comparisons follow, with the two hash keys worked out last. An empty string means that
 * nothing differed.
 */
#include "chess/positionChecker.h"

#include <cstdint>

U64 PositionChecker::computeHash(const Position& pos) {
    U64 h = 0;
    for (int sq = 0; sq < 64; sq++)
        h ^= Position::pieceKeys[pos.board[sq]][sq];
    if (pos.whiteToMove)
        h ^= Position::sideKey;
    h ^= Position::castleKeys[pos.castleRights];
    h ^= Position::enPassantKeys[Position::epKeyIndex(pos.enPassantSquare)];
    return h;
}

U64 PositionChecker::computePawnHash(const Position& pos) {
    U64 h = 0;
    for (int sq = 0; sq < 64; sq++)
        if (pos.board[sq] == WHITE_PAWN || pos.board[sq] == BLACK_PAWN)
            h ^= Position::pieceKeys[pos.board[sq]][sq];
    return h;
}

std::string PositionChecker::firstInconsistency(const Position& pos) {
    U64 bits[PIECE_COUNT] = {};
    U64 white = 0, black = 0;
    // Starting at minus the king's value makes one king per side cancel out, so king and queen
    // together end at the queen's value.
    int material[2] = {-pieceValue[WHITE_KING], -pieceValue[BLACK_KING]};
    int pawnMaterial[2] = {0, 0};
    // Summed as unsigned 16-bit values so that an overflow wraps around; the casts to int16_t
    // below bring the sign back before comparing.
    std::uint16_t mg[PIECE_COUNT] = {}, eg[PIECE_COUNT] = {};
    for (int sq = 0; sq < 64; sq++) {
        int p = pos.board[sq];
        // Must come before p is used as an index, here and in the hash functions, which do no
        // range test of their own.
        if (p < 0 || p >= PIECE_COUNT)
            return "board";
        if (p == EMPTY)
            continue;
        bits[p] |= 1ULL << sq;
        const int side = isWhitePiece(p) ? 0 : 1;
        (side == 0 ? white : black) |= 1ULL << sq;
        material[side] += pieceValue[p];
        if (pieceType(p) == 6)
            pawnMaterial[side] += pieceValue[p];
        mg[p] = static_cast<std::uint16_t>(mg[p] + PieceSquareTables::pstMG[p][sq]);
        eg[p] = static_cast<std::uint16_t>(eg[p] + PieceSquareTables::pstEG[p][sq]);
        // A second king of the same colour fails here too, since the stored square can match only
        // one of them.
        if (p == WHITE_KING && pos.whiteKingSquare != sq)
            return "whiteKingSquare";
        if (p == BLACK_KING && pos.blackKingSquare != sq)
            return "blackKingSquare";
    }
    for (int p = 1; p < PIECE_COUNT; p++)
        if (bits[p] != pos.pieceBits[p])
            return "pieceBits";
    if (white != pos.whiteBits)
        return "whiteBits";
    if (black != pos.blackBits)
        return "blackBits";
    if (material[0] != pos.whiteMaterial)
        return "whiteMaterial";
    if (material[1] != pos.blackMaterial)
        return "blackMaterial";
    if (pawnMaterial[0] != pos.whitePawnMaterial)
        return "whitePawnMaterial";
    if (pawnMaterial[1] != pos.blackPawnMaterial)
        return "blackPawnMaterial";
    for (int p = 0; p < PIECE_COUNT; p++) {
        if (static_cast<std::int16_t>(mg[p]) != pos.pstSumMG[p])
            return "pstSumMG";
        if (static_cast<std::int16_t>(eg[p]) != pos.pstSumEG[p])
            return "pstSumEG";
    }
    if (computeHash(pos) != pos.hash)
        return "hash";
    if (computePawnHash(pos) != pos.pawnHash)
        return "pawnHash";
    return "";
}
