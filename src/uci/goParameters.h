// The numbers of one UCI "go" line; 0 means "not given".
#pragma once

#include <vector>

#include "chess/move.h"

struct GoParameters {
    std::vector<Move> restrictTo;  // "searchmoves"; empty means all moves
    int whiteTime = 0;             // ms
    int blackTime = 0;
    int whiteInc = 0;
    int blackInc = 0;
    int movesLeft = 0;             // "movestogo"
    int depthLimit = 0;            // plies
    int nodeLimit = 0;
    int mateIn = 0;                // moves
    int fixedMoveTime = 0;         // "movetime", ms
    bool untilStop = false;        // "infinite"
};
