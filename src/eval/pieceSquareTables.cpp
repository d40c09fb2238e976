// Piece-square tables in black's orientation (index 0 = a1); white's copies
// are these mirrored (white entry s = stored entry 63 - s), built at start-up.
#include "eval/pieceSquareTables.h"

// Supplies a middle-game and an end-game bonus for a piece code and a square through two arrays of
// table pointers. Black codes point straight at the constants here, while white codes point at
// writable arrays that hold only zeros until build() fills them. The pointers are fixed
// beforehand, so build() changes the numbers behind them, never the pointers. An edit to a
// constant therefore reaches both colours, white's after the next build().
const int PieceSquareTables::kingPstMG[64] = {
    -22, -35, -40, -40, -40, -40, -35, -22,
    -22, -35, -40, -40, -40, -40, -35, -22,
    -25, -35, -40, -45, -45, -40, -35, -25,
    -15, -30, -35, -40, -40, -35, -30, -15,
    -10, -15, -20, -25, -25, -20, -15, -10,
      4,  -2,  -5, -15, -15,  -5,  -2,   4,
     16,  14,   7,  -3,  -3,   7,  14,  16,
     24,  24,   9,   0,   0,   9,  24,  24,
};

// Serves both game phases, so a change here moves the middle-game and the end-game score alike.
const int PieceSquareTables::queenPst[64] = {
    -10,  -5,   0,   0,   0,   0,  -5, -10,
     -5,   0,   5,   5,   5,   5,   0,  -5,
      0,   5,   5,   6,   6,   5,   5,   0,
      0,   5,   6,   6,   6,   6,   5,   0,
      0,   5,   6,   6,   6,   6,   5,   0,
      0,   5,   5,   6,   6,   5,   5,   0,
     -5,   0,   5,   5,   5,   5,   0,  -5,
    -10,  -5,   0,   0,   0,   0,  -5, -10,
};

// Also shared by both phases. The second row is black's seventh rank: a black rook on e2 (12)
// reads 27, and so does a white rook on e7 (52), through entry 63 - 52 = 11.
const int PieceSquareTables::rookPst[64] = {
      8,  11,  13,  13,  13,  13,  11,   8,
     22,  27,  27,  27,  27,  27,  27,  22,
      0,   0,   0,   0,   0,   0,   0,   0,
      0,   0,   0,   0,   0,   0,   0,   0,
     -2,   0,   0,   0,   0,   0,   0,  -2,
     -2,   0,   0,   2,   2,   0,   0,  -2,
     -3,   2,   5,   5,   5,   5,   2,  -3,
      0,   3,   5,   5,   5,   5,   3,   0,
};

// The last row is black's home rank, where the -7 entries fall on the bishops' starting squares c8
// and f8.
const int PieceSquareTables::bishopPstMG[64] = {
      0,   0,   0,   0,   0,   0,   0,   0,
      0,   4,   2,   2,   2,   2,   4,   0,
      0,   2,   4,   4,   4,   4,   2,   0,
      0,   2,   4,   4,   4,   4,   2,   0,
      0,   2,   4,   4,   4,   4,   2,   0,
      0,   3,   4,   4,   4,   4,   3,   0,
      0,   4,   2,   2,   2,   2,   4,   0,
     -5,  -5,  -7,  -5,  -5,  -7,  -5,  -5,
};

const int PieceSquareTables::knightPstMG[64] = {
    -53, -42, -32, -21, -21, -32, -42, -53,
    -42, -32, -10,   0,   0, -10, -32, -42,
    -21,   5,  10,  16,  16,  10,   5, -21,
    -18,   0,  10,  21,  21,  10,   0, -18,
    -18,   0,   3,  21,  21,   3,   0, -18,
    -21, -10,   0,   0,   0,   0, -10, -21,
    -42, -32, -10,   0,   0, -10, -32, -42,
    -53, -42, -32, -21, -21, -32, -42, -53,
};

// Black pawns advance towards index 0: d7 (51) reads -15 and d5 (35) reads 16, so the double step
// gains 31. The first and last rows are zero because no pawn can stand there.
const int PieceSquareTables::pawnPstMG[64] = {
      0,   0,   0,   0,   0,   0,   0,   0,
      8,  16,  24,  32,  32,  24,  16,   8,
      3,  12,  20,  28,  28,  20,  12,   3,
     -5,   4,  10,  20,  20,  10,   4,  -5,
     -6,   4,   5,  16,  16,   5,   4,  -6,
     -6,   4,   2,   5,   5,   2,   4,  -6,
     -6,   4,   4, -15, -15,   4,   4,  -6,
      0,   0,   0,   0,   0,   0,   0,   0,
};

// Each entry is 8 times the sum of the distances to the nearest side edge and to the nearest end
// rank: d4 gives 8 * (3 + 3) = 48, a corner 0.
const int PieceSquareTables::kingPstEG[64] = {
      0,   8,  16,  24,  24,  16,   8,   0,
      8,  16,  24,  32,  32,  24,  16,   8,
     16,  24,  32,  40,  40,  32,  24,  16,
     24,  32,  40,  48,  48,  40,  32,  24,
     24,  32,  40,  48,  48,  40,  32,  24,
     16,  24,  32,  40,  40,  32,  24,  16,
      8,  16,  24,  32,  32,  24,  16,   8,
      0,   8,  16,  24,  24,  16,   8,   0,
};

const int PieceSquareTables::bishopPstEG[64] = {
      0,   0,   0,   0,   0,   0,   0,   0,
      0,   2,   2,   2,   2,   2,   2,   0,
      0,   2,   4,   4,   4,   4,   2,   0,
      0,   2,   4,   4,   4,   4,   2,   0,
      0,   2,   4,   4,   4,   4,   2,   0,
      0,   2,   4,   4,   4,   4,   2,   0,
      0,   2,   2,   2,   2,   2,   2,   0,
      0,   0,   0,   0,   0,   0,   0,   0,
};

const int PieceSquareTables::knightPstEG[64] = {
    -56, -44, -34, -22, -22, -34, -44, -56,
    -44, -34, -10,   0,   0, -10, -34, -44,
    -22,   5,  10,  17,  17,  10,   5, -22,
    -19,   0,  10,  22,  22,  10,   0, -19,
    -19,   0,   3,  22,  22,   3,   0, -19,
    -22, -10,   0,   0,   0,   0, -10, -22,
    -44, -34, -10,   0,   0, -10, -34, -44,
    -56, -44, -34, -22, -22, -34, -44, -56,
};

const int PieceSquareTables::pawnPstEG[64] = {
      0,   0,   0,   0,   0,   0,   0,   0,
     25,  40,  45,  45,  45,  45,  40,  25,
     17,  32,  35,  35,  35,  35,  32,  17,
      5,  24,  24,  24,  24,  24,  24,   5,
     -9,  11,  11,  11,  11,  11,  11,  -9,
    -17,   3,   3,   3,   3,   3,   3, -17,
    -20,   0,   0,   0,   0,   0,   0, -20,
      0,   0,   0,   0,   0,   0,   0,   0,
};

namespace {

// Lets an empty square be looked up like a piece and add nothing, so it must stay zero.
int zeroTable[64];
int whiteKingMG[64], whiteQueen[64], whiteRook[64], whiteBishopMG[64], whiteKnightMG[64], whitePawnMG[64];
int whiteKingEG[64], whiteBishopEG[64], whiteKnightEG[64], whitePawnEG[64];

// Taking 63 - s turns the board half round, which swaps files as well as ranks: white's d2 (11)
// reads entry 52, e7. That is harmless only while every row reads the same from both ends, so keep
// edited rows symmetric. The two arrays must not overlap, or the second half would read entries
// already overwritten.
void mirror(const int* stored, int* white) {
    for (int s = 0; s < 64; s++)
        white[s] = stored[63 - s];
}

}  // namespace

// The order must match the numeric piece codes: empty, then white and black, each king, queen,
// rook, bishop, knight, pawn.
const int* PieceSquareTables::pstMG[PIECE_COUNT] = {
    zeroTable,
    whiteKingMG, whiteQueen, whiteRook, whiteBishopMG, whiteKnightMG, whitePawnMG,
    kingPstMG, queenPst, rookPst, bishopPstMG, knightPstMG, pawnPstMG,
};

// Same order as pstMG; the queen and rook entries repeat its pointers.
const int* PieceSquareTables::pstEG[PIECE_COUNT] = {
    zeroTable,
    whiteKingEG, whiteQueen, whiteRook, whiteBishopEG, whiteKnightEG, whitePawnEG,
    kingPstEG, queenPst, rookPst, bishopPstEG, knightPstEG, pawnPstEG,
};

// Reads only the constants, so a repeated run gives the same result. Sums taken earlier would
// count white's pieces as zero. A new stored table needs its own mirror() call here, or white's
// copy stays zero.
void PieceSquareTables::build() {
    mirror(kingPstMG, whiteKingMG);
    mirror(queenPst, whiteQueen);
    mirror(rookPst, whiteRook);
    mirror(bishopPstMG, whiteBishopMG);
    mirror(knightPstMG, whiteKnightMG);
    mirror(pawnPstMG, whitePawnMG);
    mirror(kingPstEG, whiteKingEG);
    mirror(bishopPstEG, whiteBishopEG);
    mirror(knightPstEG, whiteKnightEG);
    mirror(pawnPstEG, whitePawnEG);
}
