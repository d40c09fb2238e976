// The units of the search, shared by the search and its table: the score
// scale with its mate scores, and depth in eighths of a ply.
#pragma once

// A side to move that can capture the enemy king at ply p scores
// MATE_SCORE - p; MATE_SCORE also bounds every search window.
inline constexpr int MATE_SCORE = 32000;
// A side to move that is mated at ply p scores MATED_SCORE + p; inside a
// node the same score marks an illegal or dropped move.
inline constexpr int MATED_SCORE = -31999;
// Scores beyond +-MATE_BOUND are mate scores: reports give them as mate
// distances, and the aspiration window opens wide around them.
inline constexpr int MATE_BOUND = 16000;
// Scores beyond +-TABLE_MATE_BOUND are stored in the table relative to the
// storing node.
inline constexpr int TABLE_MATE_BOUND = 31000;
// The static evaluation of a node where none was computed.
inline constexpr int NO_EVAL = -32767;

// Depth is counted in eighths of a ply.
inline constexpr int PLY = 8;
