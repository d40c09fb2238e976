/*
 * Fills the Zobrist key tables from one list of random numbers, builds the empty position and
 * compares positions. buildKeys has to run before a Position is constructed, because the
 * constructor folds these keys into its hash and later updates only XOR in changes.
 */
#include "chess/position.h"

#include <cstring>

U64 Position::pieceKeys[PIECE_COUNT][64];
U64 Position::sideKey;
U64 Position::castleKeys[16];
U64 Position::enPassantKeys[9];
U64 Position::halfMoveKeys[101];

U64 Position::randomKey(int rndNo) {
    VELTRIN_ASSERT(rndNo >= 0);
    VELTRIN_ASSERT(rndNo < (int)COUNT_OF(zobristRndKeys));
    return zobristRndKeys[rndNo];
}

// The draw order fixes every key, so reordering the loops changes all hashes. After the piece keys
// come 1 + 16 + 9 + 101 = 127 more.
void Position::buildKeys() {
    int rndNo = 0;
    for (int p = 0; p < PIECE_COUNT; p++)
        for (int sq = 0; sq < 64; sq++)
            pieceKeys[p][sq] = randomKey(rndNo++);
    sideKey = randomKey(rndNo++);
    for (int i = 0; i < 16; i++)
        castleKeys[i] = randomKey(rndNo++);
    // Index 0 means no en-passant square and 1 to 8 are the files, as in epKeyIndex.
    for (int i = 0; i < 9; i++)
        enPassantKeys[i] = randomKey(rndNo++);
    for (int i = 0; i < 101; i++)
        halfMoveKeys[i] = randomKey(rndNo++);
}

// Material starts at minus the king's value, so a side with only its king counts 0.
Position::Position()
    : board{}, pstSumMG{}, pstSumEG{}, pieceBits{}, whiteBits(0), blackBits(0), whiteToMove(true),
      halfMoveClock(0), fullMoveNumber(1), castleRights(0), enPassantSquare(-1), hash(0), pawnHash(0),
      whiteKingSquare(-1), blackKingSquare(-1), whiteMaterial(-pieceValue[WHITE_KING]),
      blackMaterial(-pieceValue[BLACK_KING]), whitePawnMaterial(0), blackPawnMaterial(0) {
    // Empty squares carry keys too: setPiece XORs out the old content's key, EMPTY included.
    for (int sq = 0; sq < 64; sq++)
        hash ^= pieceKeys[EMPTY][sq];
    // sideKey is in the hash while white is to move.
    hash ^= sideKey ^ castleKeys[0] ^ enPassantKeys[0];
}

bool operator==(const Position& a, const Position& b) {
    // pieceBits is compared from index 1, so entry 0 may differ between equal positions.
    return std::memcmp(a.board, b.board, sizeof(a.board)) == 0 &&
           std::memcmp(a.pstSumMG, b.pstSumMG, sizeof(a.pstSumMG)) == 0 &&
           std::memcmp(a.pstSumEG, b.pstSumEG, sizeof(a.pstSumEG)) == 0 &&
           std::memcmp(&a.pieceBits[1], &b.pieceBits[1], sizeof(U64) * (PIECE_COUNT - 1)) == 0 &&
           a.whiteBits == b.whiteBits && a.blackBits == b.blackBits && a.whiteToMove == b.whiteToMove &&
           a.halfMoveClock == b.halfMoveClock && a.fullMoveNumber == b.fullMoveNumber &&
           a.castleRights == b.castleRights && a.enPassantSquare == b.enPassantSquare && a.hash == b.hash &&
           a.pawnHash == b.pawnHash && a.whiteKingSquare == b.whiteKingSquare &&
           a.blackKingSquare == b.blackKingSquare && a.whiteMaterial == b.whiteMaterial &&
           a.blackMaterial == b.blackMaterial && a.whitePawnMaterial == b.whitePawnMaterial &&
           a.blackPawnMaterial == b.blackPawnMaterial;
}
