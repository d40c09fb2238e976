/*
 * Fills the constant attack and mask tables behind the inline look-ups of BitBoard. Leaper, pawn
 * and passed-pawn sets come from file and rank arithmetic, while slider sets come from slow ray
 * walks, one for each blocker pattern, stored where the magic multiplication will later find them.
 * buildTables drives all of it and writes only static storage. Until it has run, the slider
 * records hold null table pointers, so no slider look-up may come earlier.
 */
#include "chess/bitBoard.h"

U64 BitBoard::kingAttacks[64];
U64 BitBoard::knightAttacks[64];
U64 BitBoard::whitePawnAttacks[64];
U64 BitBoard::blackPawnAttacks[64];
U64 BitBoard::whitePassedMask[64];
U64 BitBoard::blackPassedMask[64];
U64 BitBoard::whiteDoublePushEpMask[8];
U64 BitBoard::blackDoublePushEpMask[8];
U64 BitBoard::rookMask[64];
U64 BitBoard::bishopMask[64];
U64 BitBoard::rookLines[64];
U64 BitBoard::bishopLines[64];
U64* BitBoard::rookTable[64];
U64* BitBoard::bishopTable[64];
// A record takes 32 bytes with 64-bit pointers, so this alignment puts exactly two in a 64-byte
// cache line and none straddles a boundary.
alignas(64) BitBoard::Magic BitBoard::rookMagics[64];
alignas(64) BitBoard::Magic BitBoard::bishopMagics[64];
U64 BitBoard::squaresBetween[64][64];

// Index bits per square, a1 first; a square owns 2^bits table entries. These counts belong with
// the multipliers and the storage sizes, so they can't be changed alone. Some are one below the
// mask's square count: a7 has 11 mask squares but 10 bits.
const int BitBoard::rookBits[64] = {
    12, 11, 11, 11, 11, 11, 11, 12,
    11, 10, 10, 10, 10, 10, 10, 11,
    11, 10, 10, 10, 10, 10, 10, 11,
    11, 10, 10, 10, 10, 10, 10, 11,
    11, 10, 10, 10, 10, 10, 10, 11,
    11, 10, 10, 10, 10, 10, 10, 11,
    10,  9,  9,  9,  9,  9, 10, 10,
    11, 10, 10, 10, 10, 11, 11, 11,
};

const int BitBoard::bishopBits[64] = {
    5, 4, 5, 5, 5, 5, 4, 5,
    4, 4, 5, 5, 5, 5, 4, 4,
    4, 4, 7, 7, 7, 7, 4, 4,
    5, 5, 7, 9, 9, 7, 5, 5,
    5, 5, 7, 9, 9, 7, 5, 5,
    4, 4, 7, 7, 7, 7, 4, 4,
    4, 4, 5, 5, 5, 5, 4, 4,
    5, 4, 5, 5, 5, 5, 4, 5,
};

namespace {

// Contiguous storage for all slider attack tables; the per-square pointers
// point into it. Lives until the process ends.
constexpr int ROOK_TABLE_SIZE = 89600;
constexpr int BISHOP_TABLE_SIZE = 4800;
U64 rookStorage[ROOK_TABLE_SIZE];
U64 bishopStorage[BISHOP_TABLE_SIZE];

// Shifting by a negative count is undefined in C++, so downward steps become right shifts.
U64 shiftStep(U64 b, int step) { return step > 0 ? b << step : b >> -step; }

// Leaper attack set from one square: shifts of the square's bit with the
// squares that would wrap across the a/h files masked off.
U64 leaperAttacks(int sq, const int (*steps)[2], int count) {
    U64 result = 0;
    int x = fileOf(sq), y = rankOf(sq);
    for (int i = 0; i < count; i++) {
        int dx = steps[i][0], dy = steps[i][1];
        // Tested on coordinates because a shift alone would wrap: from h1, a step of one file east
        // would land on a2.
        if (x + dx < 0 || x + dx > 7 || y + dy < 0 || y + dy > 7)
            continue;
        result |= shiftStep(1ULL << sq, dx + 8 * dy);
    }
    return result;
}

// Gives each square the next 2^n entries of storage, then fills them by walking the rays for every
// blocker subset of its mask.
void buildSliderTable(bool rook, U64* storage) {
    U64* next = storage;
    const U64* end = storage + (rook ? ROOK_TABLE_SIZE : BISHOP_TABLE_SIZE);
    for (int sq = 0; sq < 64; sq++) {
        int x = sq % 8, y = sq / 8;
        // Edge squares at a ray's end are left out: the ray stops there whether or not they are
        // occupied, so they needn't cost index bits.
        U64 mask = rook ? BitBoard::rookRays(x, y, 0, true) : BitBoard::bishopRays(x, y, 0, true);
        int n = rook ? BitBoard::rookBits[sq] : BitBoard::bishopBits[sq];
        U64 magic = rook ? BitBoard::rookMagic[sq] : BitBoard::bishopMagic[sq];
        U64* table = next;
        next += 1 << n;
        // All ones marks an unused entry. No real attack set equals it, since a slider never
        // attacks its own square.
        for (int i = 0; i < (1 << n); i++)
            table[i] = ~0ULL;
        // Twelve is the largest mask, that of a rook in a corner: six squares along the rank and
        // six along the file.
        int squares[12];
        int count = 0;
        for (U64 m = mask; m; m &= m - 1)
            squares[count++] = BitBoard::firstSquare(m);
        // Bit k of i decides whether the k-th mask square is occupied, so i runs through all
        // subsets, including the empty one.
        for (int i = 0; i < (1 << count); i++) {
            U64 subset = 0;
            for (int k = 0; k < count; k++)
                if (i & (1 << k))
                    subset |= 1ULL << squares[k];
            U64 atks = rook ? BitBoard::rookRays(x, y, subset, false) : BitBoard::bishopRays(x, y, subset, false);
            // The top n bits of the product are the index, the same calculation as in
            // sliderAttacks. Two subsets may share an entry only if their attack sets are equal,
            // which the assertion below checks.
            int entry = int((subset * magic) >> (64 - n));
            if (table[entry] == ~0ULL)
                table[entry] = atks;
            else
                VELTRIN_ASSERT(table[entry] == atks);
        }
        if (rook) {
            BitBoard::rookMask[sq] = mask;
            BitBoard::rookLines[sq] = BitBoard::rookRays(x, y, 0, false);
            BitBoard::rookTable[sq] = table;
            BitBoard::rookMagics[sq] = BitBoard::Magic{table, mask, magic, 64 - n};
        } else {
            BitBoard::bishopMask[sq] = mask;
            BitBoard::bishopLines[sq] = BitBoard::bishopRays(x, y, 0, false);
            BitBoard::bishopTable[sq] = table;
            BitBoard::bishopMagics[sq] = BitBoard::Magic{table, mask, magic, 64 - n};
        }
    }
    // The entry counts must add up to the storage exactly: 89600 for rooks and 4800 for bishops.
    VELTRIN_ASSERT(next == end);
    (void)end;  // unused where assertions are compiled out
}

}  // namespace

// Adds the squares from (x, y) in one direction, without the start square but including the first
// blocker. With inner set, only the coordinate that changes is kept within 1 to 6, so a rook on a1
// still gets a2 to a7 although they lie on the edge file.
U64 BitBoard::addRay(U64 set, int x, int y, int dx, int dy, U64 occupied, bool inner) {
    int lo = inner ? 1 : 0;
    int hi = inner ? 6 : 7;
    while (true) {
        x += dx;
        if (dx != 0 && (x < lo || x > hi))
            break;
        y += dy;
        if (dy != 0 && (y < lo || y > hi))
            break;
        int sq = x + 8 * y;
        set |= 1ULL << sq;
        if (occupied & (1ULL << sq))
            break;
    }
    return set;
}

U64 BitBoard::rookRays(int x, int y, U64 occupied, bool inner) {
    U64 s = 0;
    s = addRay(s, x, y, 1, 0, occupied, inner);
    s = addRay(s, x, y, -1, 0, occupied, inner);
    s = addRay(s, x, y, 0, 1, occupied, inner);
    s = addRay(s, x, y, 0, -1, occupied, inner);
    return s;
}

U64 BitBoard::bishopRays(int x, int y, U64 occupied, bool inner) {
    U64 s = 0;
    s = addRay(s, x, y, 1, 1, occupied, inner);
    s = addRay(s, x, y, -1, -1, occupied, inner);
    s = addRay(s, x, y, 1, -1, occupied, inner);
    s = addRay(s, x, y, -1, 1, occupied, inner);
    return s;
}

void BitBoard::buildTables() {
    for (int f = 0; f < 8; f++) {
        U64 white = 0, black = 0;
        // Squares where an enemy pawn could stand to capture en passant. For the e-file, white
        // gets d4 and f4 and black d5 and f5; the a- and h-files have one neighbour each.
        if (f > 0) {
            white |= 1ULL << squareOf(f - 1, 3);
            black |= 1ULL << squareOf(f - 1, 4);
        }
        if (f < 7) {
            white |= 1ULL << squareOf(f + 1, 3);
            black |= 1ULL << squareOf(f + 1, 4);
        }
        whiteDoublePushEpMask[f] = white;
        blackDoublePushEpMask[f] = black;
    }

    static const int kingSteps[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
    static const int knightSteps[8][2] = {{1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
    static const int whitePawnSteps[2][2] = {{-1, 1}, {1, 1}};
    static const int blackPawnSteps[2][2] = {{-1, -1}, {1, -1}};
    for (int sq = 0; sq < 64; sq++)
        kingAttacks[sq] = leaperAttacks(sq, kingSteps, 8);
    for (int sq = 0; sq < 64; sq++)
        knightAttacks[sq] = leaperAttacks(sq, knightSteps, 8);
    for (int sq = 0; sq < 64; sq++) {
        whitePawnAttacks[sq] = leaperAttacks(sq, whitePawnSteps, 2);
        blackPawnAttacks[sq] = leaperAttacks(sq, blackPawnSteps, 2);
        int x = fileOf(sq), y = rankOf(sq);
        U64 wMask = 0, bMask = 0;
        // Own and neighbouring files, strictly ahead of the pawn. From e4, white gets 12 squares
        // (d5 to f8) and black 9 (d3 to f1).
        for (int f = x - 1; f <= x + 1; f++) {
            if (f < 0 || f > 7)
                continue;
            for (int r = y + 1; r < 8; r++)
                wMask |= 1ULL << squareOf(f, r);
            for (int r = y - 1; r >= 0; r--)
                bMask |= 1ULL << squareOf(f, r);
        }
        whitePassedMask[sq] = wMask;
        blackPassedMask[sq] = bMask;
    }

    buildSliderTable(true, rookStorage);
    buildSliderTable(false, bishopStorage);

    // Walks outwards from a in all eight directions. Pairs not on a common line keep zero, which
    // genCheckEvasions relies on: against a knight check, only the knight's own square remains as
    // a target.
    for (int a = 0; a < 64; a++) {
        for (int b = 0; b < 64; b++)
            squaresBetween[a][b] = 0;
        for (int dx = -1; dx <= 1; dx++) {
            for (int dy = -1; dy <= 1; dy++) {
                if (dx == 0 && dy == 0)
                    continue;
                U64 passed = 0;
                int x = fileOf(a) + dx, y = rankOf(a) + dy;
                while (x >= 0 && x <= 7 && y >= 0 && y <= 7) {
                    int b = x + 8 * y;
                    // Stored before b is added, so both ends are excluded: a1 to d1 gives b1 and
                    // c1, and adjacent squares give zero.
                    squaresBetween[a][b] = passed;
                    passed |= 1ULL << b;
                    x += dx;
                    y += dy;
                }
            }
        }
    }
}
