/*
 * Checks the end-game scoring in layers: first distance measures and specialised scorers called on
 * bare squares, then the rule set applied to a chosen running score, and last the full evaluation.
 * The first two layers call the scorers directly, so a failure there points at one formula rather
 * than at the whole sum. In the queen-pawn and rook-pawn scorers, endings that are not won are
 * divided by 50, leaving a small edge, while a drawn king-and-pawn ending is exactly 0. The last
 * layer repeats its positions with colours exchanged, so both sides' branches must agree.
 */
#include <gtest/gtest.h>

#include "eval/evaluate.h"
#include "eval/evaluateTestAccess.h"

namespace {

using eval_test::evaluate;
using eval_test::expectTerm;
using eval_test::FenCase;
using eval_test::fen;
using eval_test::flipColours;

// The corner measure counts file steps plus rank steps to the nearer of a1 and h8: c3 gives 2 + 2
// = 4, and d5 gives 3 + 4 = 7. King distance is the larger of the two differences, so a1 to e5 is
// 4.
TEST(EndgameTest, BishopCornerDistance) {
    EXPECT_EQ(0, Evaluate::bishopCornerDistance[A1]);
    EXPECT_EQ(0, Evaluate::bishopCornerDistance[H8]);
    EXPECT_EQ(7, Evaluate::bishopCornerDistance[A8]);
    EXPECT_EQ(7, Evaluate::bishopCornerDistance[D5]);
    EXPECT_EQ(7, Evaluate::bishopCornerDistance[H1]);
    EXPECT_EQ(4, Evaluate::bishopCornerDistance[C3]);
    EXPECT_EQ(4, Evaluate::kingDistance(A1, E5));
    EXPECT_EQ(7, Evaluate::kingDistance(H8, A1));
    EXPECT_EQ(0, Evaluate::kingDistance(C3, C3));
}

// The pawn runs down the board, so its seventh rank is rank 2. A win scores 1152 less 20 per king
// step between the queen's king and the pawn. From g5 to c2 is four steps: 1152 - 80 = 1072 if
// won, 1072 / 50 = 21 if not.
TEST(EndgameTest, QueenAgainstPawnOnItsSeventhRank) {
    struct Case {
        int queenKing, pawnKing, pawn, expected;
        const char* what;
    };
    // Several rows differ in one respect only. Both e4 and e5 are four steps from a2, so the zone
    // alone separates 1072 from 21; with the queen's king on g5, moving the pawn's king from b1 to
    // f1 turns 21 into 1072.
    const Case cases[] = {
        {G5, B1, C2, (1152 - 20 * 4) / 50, "c2 pawn, queen king outside the zone"},
        {B4, B1, C2, 1152 - 20 * 2, "queen king in the c2 zone"},
        {E4, B1, A2, 1152 - 20 * 4, "a2 zone reaches e4"},
        {E5, B1, A2, (1152 - 20 * 4) / 50, "a2 zone ends at d5"},
        {E5, H1, F2, (1152 - 20 * 3) / 50, "f2 zone ends at f4-h4"},
        {D2, C3, C2, 1152 - 20 * 1, "pawn king on its third rank"},
        {G5, F1, C2, 1152 - 20 * 4, "pawn king three files away"},
        {G5, C1, D2, 1152 - 20 * 3, "centre pawn"},
        {A5, G1, H2, (1152 - 20 * 7) / 50, "h2 zone"},
        {E5, G1, H2, 1152 - 20 * 3, "e5 in the h2 zone"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, Evaluate::queenVsPawnScore(c.queenKing, A8, c.pawnKing, c.pawn)) << c.what;
}

// Here the pawn runs up the board, and a win adds 23 for each rank above the first. The mover
// matters: with kings on e5 and e7 and a pawn on e4, the pawn's side to move only draws, while the
// other side to move loses by 1083 + 69 = 1152.
TEST(EndgameTest, KingAndPawnAgainstKingTable) {
    struct Case {
        int pawnKing, loneKing, pawn;
        bool pawnSideToMove;
        int expected;
    };
    // In the last row the lone king needs six steps to reach b8, but the b2 pawn needs only five
    // moves thanks to its double step, so it wins without its own king's help.
    const Case cases[] = {
        {E6, E8, E5, true, 1083 + 23 * 4},
        {E6, E8, E5, false, 1083 + 23 * 4},
        {E5, E7, E4, true, 0},
        {E5, E7, E4, false, 1083 + 23 * 3},
        {B6, A8, A6, true, 0},
        {D5, D7, D4, true, 0},              // the e-file case mirrored onto d
        {D5, D7, D4, false, 1083 + 23 * 3},
        {A1, H8, B2, true, 1083 + 23 * 1},  // the lone king is outside the pawn's square
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, Evaluate::kingPawnVsKingScore(c.pawnKing, c.loneKing, c.pawn, c.pawnSideToMove))
            << c.pawnKing << " " << c.loneKing << " " << c.pawn;
}

TEST(EndgameTest, RookAgainstPawnTable) {
    // Rook king next to a pawn left alone: won; a pawn on its seventh rank
    // with its king beside it and the rook king far away: not won.
    EXPECT_EQ(651 + 23 * 4, Evaluate::rookVsPawnScore(B4, H8, A5, true));
    EXPECT_EQ(651 + 23 * 4, Evaluate::rookVsPawnScore(G4, A8, H5, true));  // mirrored files
    // The rank is counted from rank 1, towards which this pawn runs, so a less advanced pawn is
    // worth more to the rook's side. On c2 that gives 524 / 50 = 10 after truncation.
    EXPECT_EQ((501 + 23 * 1) / 50, Evaluate::rookVsPawnScore(H8, B2, C2, false));
    EXPECT_EQ((501 + 23 * 1) / 50, Evaluate::rookVsPawnScore(A8, G2, F2, false));
}

// The rules on a given running score (white's view).
TEST(EndgameTest, Rules) {
    struct Case {
        const char* fen;
        int score;      // running score before the rules
        int expected;
        const char* what;
    };
    // When the side ahead cannot win, the running score may be dropped entirely: a bishop against
    // two pawns turns 100 into -(2 * 92 / 50) = -3, taken from the opponent's material. With
    // decisive extra material and no pawns the score is instead pushed 300 further, as 400 to 700
    // or -300 to -600. Cases left unchanged guard against a rule matching too widely.
    const Case cases[] = {
        {startFen, 123, 123, "too much material"},
        {"8/8/8/4k3/8/8/8/4KN2 w - - 0 1", 500, 0, "king and knight"},
        {"8/8/8/4k3/8/8/8/2n1KB2 w - - 0 1", 50, 0, "minor against minor"},
        // Bishop and knight: S / 10 - 10 * corner measure + 1140.
        {"8/8/8/8/8/8/8/k1B1KN2 w - - 0 1", 300, 30 + 1140, "dark bishop, king in a1"},
        {"8/8/8/8/8/8/8/2B1KN1k w - - 0 1", 300, 30 - 70 + 1140, "dark bishop, king in h1"},
        {"k7/8/8/8/8/8/8/1B2KN2 w - - 0 1", 300, 30 + 1140, "light bishop, king in a8"},
        {"8/8/8/4k3/8/8/8/3NKN2 w - - 0 1", 400, 8, "two knights"},
        {"8/8/8/4k3/8/8/8/2NNKN2 w - - 0 1", 400, 700, "three knights"},
        {"8/8/8/4k3/8/8/8/2B1KB2 w - - 0 1", 400, 700, "two bishops"},
        {"8/7p/8/4k3/8/8/8/1N2KN2 w - - 0 1", 400, 400, "two knights against a pawn"},
        // Rook against bishop: S / 8 - 7 * corner measure (of the bishop's colour) + 49.
        {"7k/8/8/8/3b4/8/8/R3K3 w - - 0 1", 800, 100 + 49, "dark bishop, king in h8"},
        {"k7/8/8/8/3b4/8/8/1R2K3 w - - 0 1", 800, 100, "dark bishop, king in a8"},
        {"r3k3/8/8/8/3B4/8/8/K7 w - - 0 1", -800, -100 - 49, "black rook, white king in a1"},
        {"r3k3/8/8/8/3B4/8/8/7K w - - 0 1", -800, -100, "black rook, white king in h1"},
        // Side ahead without pawns and without enough material.
        {"4k3/8/pp6/8/8/8/8/4KB2 w - - 0 1", 100, -(184 / 50), "bishop against pawns"},
        {"4k3/8/p7/8/8/8/8/2b1KR2 w - - 0 1", 100, 100 / 8, "rook against bishop and pawn"},
        {"4k3/8/pp6/8/8/8/8/4KB2 w - - 0 1", 0, 0, "a level score is left alone"},
        {"4kb2/8/8/8/8/8/PP6/4K3 w - - 0 1", -100, 184 / 50, "black bishop against pawns"},
        // The wrong rook pawn.
        {"k7/8/8/8/8/8/P7/K1B5 w - - 0 1", 500, 0, "a-pawn, dark bishop, king in a8"},
        {"k7/8/8/8/8/8/P7/KB6 w - - 0 1", 500, 500, "a-pawn, light bishop"},
        {"7k/7P/8/8/8/8/8/4KB2 w - - 0 1", 500, 0, "h-pawn, light bishop, king in h8"},
        {"8/6k1/8/8/8/8/P6P/4KB2 w - - 0 1", 500, 500, "pawns on both rook files"},
        {"3kb3/8/8/8/8/8/p7/1K6 w - - 0 1", -500, 0, "black a-pawn, light bishop, king in b1"},
        {"4kb2/8/8/8/8/8/p7/1K6 w - - 0 1", -500, -500, "black a-pawn, dark bishop"},
        {"3kb3/8/8/8/8/8/p7/1K6 w - - 0 1", 500, -(477 / 50), "white ahead with nothing"},
        // Excess material for black.
        {"4kn2/8/8/8/8/8/8/b6K w - - 0 1", -300, -30 + 70 - 1140, "black bishop and knight, king in h1"},
        {"4k3/8/8/8/8/8/8/2r1K2r w - - 0 1", -300, -600, "two rooks"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, EvaluateTestAccess::endGameScore(fen(c.fen), c.score)) << c.what;
}

// These totals tie back to the scorers above: 1112 is 1152 - 20 * 2, and 1175 is 1083 + 23 * 4. A
// recognised ending therefore returns its scorer's value with no other term added, negated when
// the losing side is to move.
TEST(EndgameTest, WholeEvaluationOfRecognisedEndings) {
    // Scores for the side to move, equal for the position with the colours
    // exchanged.
    const FenCase cases[] = {
        {"Q7/8/8/6K1/8/8/2p5/1k6 w - - 0 1", 21, "queen against c2 pawn, far king"},
        {"Q7/8/8/6K1/8/8/2p5/1k6 b - - 0 1", -21, "the same, black to move"},
        {"Q7/8/8/8/1K6/8/2p5/1k6 w - - 0 1", 1112, "queen king close"},
        {"4k3/8/4K3/4P3/8/8/8/8 w - - 0 1", 1175, "king and pawn, won"},
        {"4k3/8/4K3/4P3/8/8/8/8 b - - 0 1", -1175, "won with black to move too"},
        {"8/4k3/8/4K3/4P3/8/8/8 w - - 0 1", 0, "opposition: drawn"},
        {"8/4k3/8/4K3/4P3/8/8/8 b - - 0 1", -1152, "black to move loses"},
        {"k7/8/PK6/8/8/8/8/8 w - - 0 1", 0, "rook pawn"},
        {"8/8/8/4k3/8/8/8/4KN2 b - - 0 1", 0, "king and knight"},
    };
    expectTerm(cases, evaluate);
    // The exchange swaps the mover along with the colours, so the score seen from the side to move
    // keeps its sign and the same expected values serve again.
    expectTerm(cases, [](const Position& pos) { return evaluate(flipColours(pos)); });
}

}  // namespace
