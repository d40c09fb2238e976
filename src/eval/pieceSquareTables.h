// Piece-square tables: a middle-game and an end-game bonus per piece code and
// square. Every Position keeps the running sums of these entries, so this
// header depends on nothing but the basic types.
#pragma once

#include "chess/types.h"

class PieceSquareTables {
public:
    // The ten stored tables, in black's orientation.
    static const int kingPstMG[64];
    static const int queenPst[64];
    static const int rookPst[64];
    static const int bishopPstMG[64];
    static const int knightPstMG[64];
    static const int pawnPstMG[64];
    static const int kingPstEG[64];
    static const int bishopPstEG[64];
    static const int knightPstEG[64];
    static const int pawnPstEG[64];

    // By piece code: the table a piece of that code reads (white codes point
    // to the mirrored copies, EMPTY to an all-zero table).
    static const int* pstMG[PIECE_COUNT];
    static const int* pstEG[PIECE_COUNT];

    // Builds the white copies; run once by the start-up routine before any
    // Position exists.
    static void build();
};
