// Basic chess vocabulary shared by every subsystem: squares, piece codes,
// castle-right bits, material values and the engine's assertion macro.
#pragma once

#include <cstdint>

using U64 = std::uint64_t;

// Number of elements of a fixed-size array.
#define COUNT_OF(x) (sizeof(x) / sizeof((x)[0]))

// Fatal internal check naming the expression, source file and line.
// Active in every build except the ARM deliverable, which compiles it out.
#ifdef VELTRIN_NO_ASSERT
#define VELTRIN_ASSERT(expr) ((void)0)
#else
#define VELTRIN_ASSERT(expr) \
    ((expr) ? (void)0 : ::veltrinAssertFailed(#expr, __FILE__, __LINE__))
#endif
[[noreturn]] void veltrinAssertFailed(const char* expr, const char* file, int line);

// Piece codes: 0 empty, 1..6 white king..pawn, 7..12 black (white + 6).
enum Piece : int {
    EMPTY = 0,
    WHITE_KING = 1, WHITE_QUEEN, WHITE_ROOK, WHITE_BISHOP, WHITE_KNIGHT, WHITE_PAWN,
    BLACK_KING = 7, BLACK_QUEEN, BLACK_ROOK, BLACK_BISHOP, BLACK_KNIGHT, BLACK_PAWN,
    PIECE_COUNT = 13
};

// Castle-right bits, one per corner rook.
enum CastleRight : int {
    CASTLE_WHITE_LONG = 1,   // a1 rook
    CASTLE_WHITE_SHORT = 2,  // h1 rook
    CASTLE_BLACK_LONG = 4,   // a8 rook
    CASTLE_BLACK_SHORT = 8   // h8 rook
};

// Material values by piece code; a pawn is 92.
inline constexpr int pieceValue[PIECE_COUNT] = {
    0, 9900, 1244, 593, 385, 385, 92, 9900, 1244, 593, 385, 385, 92};

// Squares: file + 8 * rank, a1 = 0, h1 = 7, a8 = 56, h8 = 63; -1 is "no square".
constexpr int squareOf(int file, int rank) { return file + 8 * rank; }
constexpr int fileOf(int sq) { return sq & 7; }
constexpr int rankOf(int sq) { return sq >> 3; }

constexpr bool isWhitePiece(int p) { return p >= WHITE_KING && p <= WHITE_PAWN; }
constexpr bool isBlackPiece(int p) { return p >= BLACK_KING && p <= BLACK_PAWN; }
// King 1, queen 2, rook 3, bishop 4, knight 5, pawn 6; 0 for EMPTY.
constexpr int pieceType(int p) { return p > 6 ? p - 6 : p; }
constexpr int makePiece(int type, bool white) { return white ? type : type + 6; }

enum Square : int {
    A1 = 0, B1, C1, D1, E1, F1, G1, H1,
    A2, B2, C2, D2, E2, F2, G2, H2,
    A3, B3, C3, D3, E3, F3, G3, H3,
    A4, B4, C4, D4, E4, F4, G4, H4,
    A5, B5, C5, D5, E5, F5, G5, H5,
    A6, B6, C6, D6, E6, F6, G6, H6,
    A7, B7, C7, D7, E7, F7, G7, H7,
    A8, B8, C8, D8, E8, F8, G8, H8
};
