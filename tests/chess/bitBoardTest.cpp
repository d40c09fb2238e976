/*
 * Checks the bitboard tables and helpers against slow ray walks, hand-worked squares and fixed
 * totals. Squares run from A1 = 0 along each rank to H8 = 63, so one file is a step of 1 and one
 * rank a step of 8; the expected values rest on that.
 */
#include <gtest/gtest.h>

#include "chess/bitBoard.h"

namespace {

U64 bits(std::initializer_list<int> squares) {
    U64 b = 0;
    for (int s : squares)
        b |= 1ULL << s;
    return b;
}

// Every occupancy subset of every mask, looked up through the magic tables,
// gives the attacks of a direct ray walk.
TEST(BitBoardTest, MagicLookupsMatchRayWalkForEveryMaskSubset) {
    for (int rook = 0; rook < 2; rook++) {
        for (int sq = 0; sq < 64; sq++) {
            U64 mask = rook ? BitBoard::rookMask[sq] : BitBoard::bishopMask[sq];
            U64 subset = 0;
            long count = 0;
            // The empty set is both the first subset and the sign that the round is complete,
            // hence the test at the end.
            do {
                U64 expected = rook ? BitBoard::rookRays(sq % 8, sq / 8, subset, false)
                                    : BitBoard::bishopRays(sq % 8, sq / 8, subset, false);
                U64 actual = rook ? BitBoard::rookAttacks(sq, subset) : BitBoard::bishopAttacks(sq, subset);
                ASSERT_EQ(expected, actual) << "square " << sq << (rook ? " rook" : " bishop");
                // With mask 5 the values run 0, 1, 4, 5 and then 0 again: each subset once.
                subset = (subset - mask) & mask;  // next subset (carry-rippler)
                count++;
            } while (subset != 0);
            // A mask of n bits has 2 to the power n subsets, so a round that ended early would
            // fail here.
            EXPECT_EQ(1L << BitBoard::bitCount(mask), count);
        }
    }
}

TEST(BitBoardTest, AttackExamples) {
    EXPECT_EQ(14, BitBoard::bitCount(BitBoard::rookAttacks(A1, 0)));
    // A blocker's own square counts as attacked, the squares behind it do not.
    EXPECT_EQ(bits({A2, A3, A4, B1, C1, D1}), BitBoard::rookAttacks(A1, bits({A4, D1})));
    EXPECT_EQ(13, BitBoard::bitCount(BitBoard::bishopAttacks(D4, 0)));
    U64 blocked = BitBoard::bishopAttacks(D4, bits({F6}));
    EXPECT_TRUE(blocked & bits({F6}));
    EXPECT_FALSE(blocked & bits({G7, H8}));
    // Masks leave out the last square of each ray, here A8 and H1, since a piece there hides
    // nothing.
    EXPECT_EQ(bits({A2, A3, A4, A5, A6, A7, B1, C1, D1, E1, F1, G1}), BitBoard::rookMask[A1]);
    EXPECT_EQ(10, BitBoard::bitCount(BitBoard::rookMask[D4]));
    EXPECT_EQ(bits({B2, C3, D4, E5, F6, G7}), BitBoard::bishopMask[A1]);
}

TEST(BitBoardTest, MaskWidthsMatchSquareCounts) {
    int rookTotal = 0, bishopTotal = 0;
    for (int sq = 0; sq < 64; sq++) {
        EXPECT_LE(BitBoard::rookBits[sq], BitBoard::bitCount(BitBoard::rookMask[sq]));
        EXPECT_LE(BitBoard::bishopBits[sq], BitBoard::bitCount(BitBoard::bishopMask[sq]));
        rookTotal += 1 << BitBoard::rookBits[sq];
        bishopTotal += 1 << BitBoard::bishopBits[sq];
    }
    // Using every mask bit would give 102400 here and 5248 for bishops, so some squares use fewer
    // bits than their mask holds.
    EXPECT_EQ(89600, rookTotal);
    EXPECT_EQ(4800, bishopTotal);
}

TEST(BitBoardTest, SquaresBetween) {
    EXPECT_EQ(bits({B2, C3, D4, E5, F6, G7}), BitBoard::squaresBetween[A1][H8]);
    EXPECT_EQ(0u, BitBoard::squaresBetween[A1][A2]);
    EXPECT_EQ(0u, BitBoard::squaresBetween[A1][B3]);
    EXPECT_EQ(0u, BitBoard::squaresBetween[E1][E1]);
    EXPECT_EQ(bits({B7}), BitBoard::squaresBetween[A8][C6]);
}

TEST(BitBoardTest, LineDirection) {
    struct Case { int a, b, d; };
    // d is the step in square numbers along a shared line, or the whole jump for a knight's move:
    // B1 to C3 is 2 * 8 + 1 = 17. Otherwise it is 0.
    const Case cases[] = {{A1, H8, 9}, {H8, A1, -9}, {H1, A8, 7}, {E4, E8, 8}, {B1, C3, 17},
                          {G1, E2, 6}, {A1, C2, 10}, {A1, B4, 0}, {A1, A1, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(c.d, BitBoard::direction(c.a, c.b)) << c.a << "->" << c.b;
}

TEST(BitBoardTest, BitOpsAndPawnMasks) {
    EXPECT_EQ(63, BitBoard::firstSquare(bits({H8})));
    EXPECT_EQ(2, BitBoard::firstSquare(bits({C1, E5})));
    EXPECT_EQ(64, BitBoard::bitCount(~0ULL));
    // The files do not wrap round: a pawn on the edge has just one neighbour file.
    EXPECT_EQ(bits({A8, B8}), BitBoard::whitePassedMask[A7]);
    EXPECT_EQ(bits({G1, H1}), BitBoard::blackPassedMask[H2]);
    EXPECT_EQ(bits({B3}), BitBoard::whitePawnAttacks[A2]);
    EXPECT_EQ(0u, BitBoard::whitePawnAttacks[H8]);
    const U64 whiteEp[8] = {0x2000000, 0x5000000, 0xa000000, 0x14000000, 0x28000000, 0x50000000, 0xa0000000, 0x40000000};
    for (int f = 0; f < 8; f++) {
        EXPECT_EQ(whiteEp[f], BitBoard::whiteDoublePushEpMask[f]);
        // Shifting by 8 moves each square up one rank.
        EXPECT_EQ(whiteEp[f] << 8, BitBoard::blackDoublePushEpMask[f]);
    }
}

TEST(BitBoardTest, SquareBitIsTheShiftedBit) {
    for (int sq = 0; sq < 64; sq++) {
        EXPECT_EQ(1ULL << sq, BitBoard::squareBit(sq)) << sq;
        EXPECT_EQ(sq, BitBoard::firstSquare(BitBoard::squareBit(sq)));
    }
}

}  // namespace
