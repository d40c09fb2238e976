/*
 * Checks that one stored set of piece-square tables serves both colours: black uses the stored
 * arrays directly, while white reads them reversed.
 */
#include <gtest/gtest.h>

#include "eval/evaluate.h"
#include "eval/evaluateTestAccess.h"

namespace {

TEST(PieceSquareTablesTest, WhiteCopiesAreMirroredAndFilesSymmetric) {
    // The first six entries must follow the piece codes from king to pawn, because the black check
    // below indexes them with p - BLACK_KING.
    const int* stored[] = {Evaluate::kingPstMG, Evaluate::queenPst,    Evaluate::rookPst,    Evaluate::bishopPstMG,
                           Evaluate::knightPstMG, Evaluate::pawnPstMG, Evaluate::kingPstEG,  Evaluate::bishopPstEG,
                           Evaluate::knightPstEG, Evaluate::pawnPstEG};
    const int* whiteMG[] = {Evaluate::pstMG[WHITE_KING], Evaluate::pstMG[WHITE_QUEEN], Evaluate::pstMG[WHITE_ROOK],
                            Evaluate::pstMG[WHITE_BISHOP], Evaluate::pstMG[WHITE_KNIGHT], Evaluate::pstMG[WHITE_PAWN],
                            Evaluate::pstEG[WHITE_KING], Evaluate::pstEG[WHITE_BISHOP], Evaluate::pstEG[WHITE_KNIGHT],
                            Evaluate::pstEG[WHITE_PAWN]};
    for (int t = 0; t < 10; t++) {
        for (int s = 0; s < 64; s++) {
            // 63 - s turns the board half round: a2 (8) reads h7 (55), which the file symmetry
            // checked next makes equal to a7 (48).
            ASSERT_EQ(stored[t][63 - s], whiteMG[t][s]) << "table " << t << " square " << s;
            ASSERT_EQ(stored[t][s], stored[t][s ^ 7]) << "table " << t << " square " << s;
        }
    }
    // Compares addresses, so black has to use the stored arrays themselves, not equal copies.
    for (int p = BLACK_KING; p <= BLACK_PAWN; p++)
        EXPECT_TRUE(Evaluate::pstMG[p] == stored[p - BLACK_KING]);
    // Queen and rook share one table between MG and EG, hence ten stored tables, not twelve.
    EXPECT_EQ(Evaluate::pstMG[WHITE_QUEEN], Evaluate::pstEG[WHITE_QUEEN]);
    EXPECT_EQ(Evaluate::pstMG[BLACK_ROOK], Evaluate::pstEG[BLACK_ROOK]);
    for (int s = 0; s < 64; s++)
        ASSERT_TRUE(Evaluate::pstMG[EMPTY][s] == 0 && Evaluate::pstEG[EMPTY][s] == 0);
    // A white king on g1 scores the stored b8 entry, equal to g8's.
    EXPECT_EQ(Evaluate::kingPstMG[57], Evaluate::pstMG[WHITE_KING][G1]);
    EXPECT_EQ(Evaluate::kingPstMG[62], Evaluate::pstMG[WHITE_KING][G1]);
}

TEST(PieceSquareTablesTest, KingsOnTheirHomeSquaresSumToZero) {
    const Position pos = eval_test::fen("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
    EXPECT_EQ(0, pos.pstSumMG[WHITE_KING]);
    EXPECT_EQ(0, pos.pstSumMG[BLACK_KING]);
}

}  // namespace
