// Bit boards: constant attack and mask tables, magic-multiplication look-ups
// of slider attacks, and the two bit operations every other module inlines.
#pragma once

#include <array>

#include "chess/types.h"

namespace bitboard_detail {

constexpr U64 DE_BRUIJN = 0x07EDD5E59A4E28C2ULL;

constexpr std::array<int, 64> makeBitScanTable() {
    std::array<int, 64> t{};
    for (int i = 0; i < 64; i++)
        t[((1ULL << i) * DE_BRUIJN) >> 58] = i;
    return t;
}

// Unit step for squares on a common line, the knight step for a knight
// jump, 0 otherwise.
constexpr std::array<signed char, 239> makeLineDirection() {
    std::array<signed char, 239> t{};
    for (int dr = -7; dr <= 7; dr++) {
        for (int df = -7; df <= 7; df++) {
            int step = 0;
            if (dr == 0 && df == 0)
                step = 0;
            else if (dr == 0 || df == 0 || dr == df || dr == -df)
                step = 8 * ((dr > 0) - (dr < 0)) + ((df > 0) - (df < 0));
            else if (dr * dr + df * df == 5)
                step = 8 * dr + df;
            t[119 + 16 * dr + df] = static_cast<signed char>(step);
        }
    }
    return t;
}

constexpr std::array<U64, 64> makeSquareBits() {
    std::array<U64, 64> t{};
    for (int i = 0; i < 64; i++)
        t[i] = 1ULL << i;
    return t;
}

}  // namespace bitboard_detail

class BitBoard {
public:
    // Leaper and pawn attacks.
    static U64 kingAttacks[64];
    static U64 knightAttacks[64];
    static U64 whitePawnAttacks[64];  // squares a white pawn on sq attacks
    static U64 blackPawnAttacks[64];  // squares a black pawn on sq attacks
    // Squares that must be free of enemy pawns for a pawn on sq to be passed.
    static U64 whitePassedMask[64];
    static U64 blackPassedMask[64];
    // By file: squares beside a pawn that has just made a double step.
    static U64 whiteDoublePushEpMask[8];
    static U64 blackDoublePushEpMask[8];

    // Magic look-up data.
    static U64 rookMask[64];
    static U64 bishopMask[64];
    // Squares a rook (a bishop) on sq reaches on an empty board.
    static U64 rookLines[64];
    static U64 bishopLines[64];
    static const int rookBits[64];
    static const int bishopBits[64];
    static const U64 rookMagic[64];
    static const U64 bishopMagic[64];
    static U64* rookTable[64];
    static U64* bishopTable[64];

    // What one slider look-up reads, side by side: the same data as the
    // arrays above, laid out so that a look-up touches one cache line.
    struct Magic {
        const U64* attacks;
        U64 mask;
        U64 multiplier;
        int shift;  // 64 - index bits
    };
    alignas(64) static Magic rookMagics[64];
    alignas(64) static Magic bishopMagics[64];

    static U64 squaresBetween[64][64];
    static constexpr std::array<int, 64> bitScanTable = bitboard_detail::makeBitScanTable();
    // Direction from a to b, indexed by 119 + 16 * (rank(b) - rank(a)) + (file(b) - file(a)).
    static constexpr std::array<signed char, 239> lineDirection = bitboard_detail::makeLineDirection();
    // File and rank change of a unit step, indexed by step + 9.
    static constexpr std::array<int, 19> stepDx = {-1, 0, 1, 0, 0, 0, 0, 0, -1, 0, 1, 0, 0, 0, 0, 0, -1, 0, 1};
    static constexpr std::array<int, 19> stepDy = {-1, -1, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1};

    static constexpr U64 RANK_1 = 0x00000000000000ffULL;
    static constexpr U64 RANK_3 = 0x0000000000ff0000ULL;
    static constexpr U64 RANK_6 = 0x0000ff0000000000ULL;
    static constexpr U64 RANK_8 = 0xff00000000000000ULL;
    static constexpr U64 MASK_NOT_H = 0x7f7f7f7f7f7f7f7fULL;  // keep after a westward step
    static constexpr U64 MASK_NOT_A = 0xfefefefefefefefeULL;  // keep after an eastward step

    // The bit of a square, read from a table: one load, where a shift by a
    // variable count first has to move the count into place.
    static constexpr std::array<U64, 64> squareBits = bitboard_detail::makeSquareBits();
    static U64 squareBit(int sq) { return squareBits[sq]; }

    static int firstSquare(U64 b) {
        return bitScanTable[((b & (0 - b)) * bitboard_detail::DE_BRUIJN) >> 58];
    }

    static int bitCount(U64 b) {
        U64 x = b - ((b >> 1) & 0x5555555555555555ULL);
        x = (x & 0x3333333333333333ULL) + ((x >> 2) & 0x3333333333333333ULL);
        x = (x + (x >> 4)) & 0x0f0f0f0f0f0f0f0fULL;
        return int((x * 0x0101010101010101ULL) >> 56);
    }

    // Whether b has two squares or more (bitCount(b) >= 2, without the count).
    static bool moreThanOne(U64 b) { return (b & (b - 1)) != 0; }

    static U64 rookAttacks(int sq, U64 occupied) { return sliderAttacks(rookMagics[sq], occupied); }
    static U64 bishopAttacks(int sq, U64 occupied) { return sliderAttacks(bishopMagics[sq], occupied); }
    static U64 sliderAttacks(const Magic& m, U64 occupied) {
        return m.attacks[((occupied & m.mask) * m.multiplier) >> m.shift];
    }

    static int direction(int from, int to) {
        return lineDirection[119 + 16 * (rankOf(to) - rankOf(from)) + (fileOf(to) - fileOf(from))];
    }

    // Ray walks used while the tables are built (and by tests as the reference).
    static U64 addRay(U64 set, int x, int y, int dx, int dy, U64 occupied, bool inner);
    static U64 rookRays(int x, int y, U64 occupied, bool inner);
    static U64 bishopRays(int x, int y, U64 occupied, bool inner);

    // Fills every built table above; called once by the start-up routine.
    static void buildTables();
};
