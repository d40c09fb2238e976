#include <gtest/gtest.h>

#include <set>

#include "eval/evaluate.h"
#include "eval/evaluateTestAccess.h"
#include "testPositions.h"

namespace {

using eval_test::expectTerm;
using eval_test::fen;
using eval_test::FenCase;
using Material = EvaluateTestAccess::Material;

Material withPieces(int nw, int nb) { return Material{nw, nb, 0, 0, nw, nb}; }

TEST(KingSafetyTest, CastleFactorTable) {
    struct Case {
        int index, expected;
        const char* what;
    };
    const Case cases[] = {
        {0xEF, 256, "start position: both rights, b-d and f-g occupied"},
        {0x6E, 10, "no right"},
        {0x81, 512, "both rights, nothing in the way"},
        {0x0F, 204, "long right, b, c, d occupied"},
        {0x03, 341, "long right, b occupied"},
        {0xE1, 512, "short right blocked twice, long right free"},
        {0xC0, 341, "short right, g occupied"},
        {0x10, 10, "bit 4 is ignored"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, Evaluate::castleFactor[c.index]) << c.what;
    std::set<int> values(Evaluate::castleFactor, Evaluate::castleFactor + 256);
    EXPECT_EQ((std::set<int>{10, 204, 256, 341, 512}), values);
}

TEST(KingSafetyTest, CastlingWeightFromBlackMaterial) {
    const Position whiteRights = fen("r3k2r/8/8/8/8/8/8/R3K2R w KQ - 0 1");  // white 0x81 (512), black 0 (10)
    struct Case {
        int nb, expected;
        const char* what;
    };
    const Case cases[] = {
        {3201, (29 * 512) >> 10, "w = 29 above 3200"},
        {3000, (25 * 512) >> 10, "w = (120000 - 23720) / 2607 - 11 = 25"},
        {1376, 0, "w = 1: (1 * 512) >> 10 = 0"},
        {1375, 0, "w = 0: no term"},
        {592, 0, "no term"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, EvaluateTestAccess::castlingTerm(whiteRights, withPieces(3200, c.nb))) << c.what;
    // Black alone keeping a right scores against white whatever w is; a side
    // without rights gets (w * 10) >> 10 = 0.
    const Position blackRights = fen("r3k2r/8/8/8/8/8/8/R3K2R w k - 0 1");
    EXPECT_EQ(-((29 * 512) >> 10), EvaluateTestAccess::castlingTerm(blackRights, withPieces(3200, 3201)));
    EXPECT_EQ(0, EvaluateTestAccess::castlingTerm(fen("r3k2r/8/8/8/8/8/8/R3K2R w - - 0 1"), withPieces(0, 3201)));
}

// Shelter values: the black king off its home ranks is worth -135, so the
// cached difference shows white's value plus 135 (and the reverse).
TEST(KingSafetyTest, PawnShelter) {
    const FenCase cases[] = {
        {"8/5ppp/8/4k3/8/8/5PPP/6K1 w - - 0 1", -15 + 135, "best shelter: min(9, 8) * 15 - 135"},
        {"8/5ppp/8/4k3/8/6K1/5PPP/8 w - - 0 1", 0, "king on its third rank"},
        {"6k1/5ppp/8/8/4K3/8/5PPP/8 w - - 0 1", -135 + 15, "black's best shelter"},
        // e1 with d2, e2, f2 and no black pawn on d, e, f: 120 - 10 - 10 - 25 - 135.
        {"8/8/8/k7/8/8/3PPP2/4K3 w - - 0 1", -60 + 135, "centre files weigh 10"},
        // g2 h2 (6), black f3 (-2) and h4 (-1): 3 * 15; no white pawn on f,
        // no black pawn on g: 50.
        {"8/8/8/4k3/7p/5p2/6PP/6K1 w - - 0 1", 45 - 50 - 135 + 135, "enemy pawns in front"},
        // g2 h2 (6) and black g4 (-1): 5 * 15; no white pawn on f, no black
        // pawn on f or h: 75.
        {"8/8/8/4k3/6p1/8/6PP/6K1 w - - 0 1", 75 - 75 - 135 + 135, "enemy pawn on the fourth rank"},
        // h1 sees the g- and h-files only: 6 * 15 - 50 - 135.
        {"8/8/8/4k3/8/8/6PP/7K w - - 0 1", -95 + 135, "edge file"},
        // No pawns: 0 - 3 * 25 - 3 * 25 - 135.
        {"8/8/8/4k3/8/8/8/6K1 w - - 0 1", -285 + 135, "no pawns at all"},
    };
    expectTerm(cases, EvaluateTestAccess::kingShelter);
}

// Shelter of one king square by square: own pawns on its second (3) and
// third (2) ranks, enemy pawns on them (-2) and on its fourth rank (-1), on
// the king's file and its neighbours; 25 (10 on d and e) for each of those
// files without own pawns and again without enemy pawns.
int referenceShelter(const Position& pos, bool white) {
    const int king = white ? pos.whiteKingSquare : pos.blackKingSquare;
    const auto ownRank = [white](int sq) { return white ? rankOf(sq) : 7 - rankOf(sq); };
    if (ownRank(king) > 1)
        return -135;
    const int ownPawn = white ? WHITE_PAWN : BLACK_PAWN, enemyPawn = white ? BLACK_PAWN : WHITE_PAWN;
    int s = 0, penalty = 0;
    for (int f = fileOf(king) - 1; f <= fileOf(king) + 1; f++) {
        if (f < 0 || f > 7)
            continue;
        bool ownOnFile = false, enemyOnFile = false;
        for (int r = 0; r < 8; r++) {
            const int sq = squareOf(f, r);
            if (pos.board[sq] == ownPawn) {
                ownOnFile = true;
                s += ownRank(sq) == 1 ? 3 : ownRank(sq) == 2 ? 2 : 0;
            } else if (pos.board[sq] == enemyPawn) {
                enemyOnFile = true;
                s -= ownRank(sq) == 1 || ownRank(sq) == 2 ? 2 : ownRank(sq) == 3 ? 1 : 0;
            }
        }
        const int weight = f == 3 || f == 4 ? 10 : 25;
        penalty += (ownOnFile ? 0 : weight) + (enemyOnFile ? 0 : weight);
    }
    return (s < 8 ? s : 8) * 15 - penalty - 135;
}

TEST(KingSafetyTest, ShelterMatchesSquareBySquareCount) {
    std::vector<Position> positions = testing_support::randomPositions(91, 12, 160);
    // Every home-rank square of each king, with pawns spread over all four
    // counted ranks of both sides.
    const Position crowded = fen("4k3/1pp2p1p/p2p2p1/1P2p2P/p1P2P2/1P1P2P1/P3P2p/4K3 w - - 0 1");
    for (int sq = 0; sq < 16; sq++) {
        Position p = crowded;
        if (p.board[sq] == EMPTY) {
            p.setPiece(E1, EMPTY);
            p.setPiece(sq, WHITE_KING);
            positions.push_back(p);
        }
        p = crowded;
        if (p.board[sq ^ 56] == EMPTY) {
            p.setPiece(E8, EMPTY);
            p.setPiece(sq ^ 56, BLACK_KING);
            positions.push_back(p);
        }
    }
    for (const Position& pos : positions)
        ASSERT_EQ(referenceShelter(pos, true) - referenceShelter(pos, false), EvaluateTestAccess::kingShelter(pos))
            << TextIO::toFen(pos);
}

TEST(KingSafetyTest, RookShutInByItsKing) {
    const FenCase cases[] = {
        {"6k1/8/8/8/8/8/6PP/6KR w - - 0 1", -90, "g1, rook h1, pawns g2 h2"},
        {"6k1/8/8/8/8/8/6PP/5RK1 w - - 0 1", 0, "rook on f1"},
        {"6k1/8/8/8/7P/8/6P1/6KR w - - 0 1", -90, "h-pawn anywhere on its file"},
        {"6k1/8/8/8/8/8/6P1/6KR w - - 0 1", 0, "no h-pawn"},
        {"6k1/8/8/8/8/8/PP6/RK6 w - - 0 1", -90, "b1, rook a1"},
        {"6k1/8/8/8/8/8/PP6/1RK5 w - - 0 1", -90, "c1, rook b1"},
        {"6k1/8/8/8/8/8/6PP/4K2R w - - 0 1", 0, "king on e1"},
        {"5kr1/6pp/8/8/8/8/8/4K3 w - - 0 1", 90, "black f8, rook g8"},
        {"1rk5/p7/1p6/8/8/8/8/4K3 w - - 0 1", 90, "black c8, rook b8"},
        {"1rk5/p7/8/8/8/8/8/4K3 w - - 0 1", 0, "black c8, no b-pawn"},
        {"6k1/8/8/8/8/8/6PP/6K1 w - - 0 1", 0, "no rook"},
        {"6k1/8/8/8/8/6PP/6K1/7R w - - 0 1", 0, "king on g2"},
    };
    const Material full = withPieces(4000, 4000);  // average above 3970: no fade
    expectTerm(cases, [&full](const Position& pos) {
        return EvaluateTestAccess::kingSafety(pos, full) - EvaluateTestAccess::kingShelter(pos) -
               4 * EvaluateTestAccess::kingAttackBalance(pos);
    });
}

// The rule square by square: a king on f1 or g1 with a rook on g1 or h1 and
// pawns on the g- and h-files, or on b1 or c1 with a rook on a1 or b1 and
// pawns on the a- and b-files. Every king square, every set of first-rank
// rooks, every set of pawn files (one pawn a file, on ranks that vary).
TEST(KingSafetyTest, RookShutInMatchesTheRuleOnEveryKingSquare) {
    for (int files = 0; files < 256; files++) {
        U64 pawns = 0;
        for (int f = 0; f < 8; f++) {
            if (files & (1 << f))
                pawns |= 1ULL << squareOf(f, 1 + (f + files) % 6);
        }
        const bool gh = (files & 0xc0) == 0xc0, ab = (files & 0x03) == 0x03;
        for (int king = 0; king < 64; king++) {
            for (int rooks = 0; rooks < 256; rooks++) {
                const bool expected = ((king == F1 || king == G1) && (rooks & 0xc0) && gh) ||
                                      ((king == B1 || king == C1) && (rooks & 0x03) && ab);
                ASSERT_EQ(expected, EvaluateTestAccess::rookShutIn(king, rooks, pawns))
                    << king << " " << rooks << " " << files;
            }
        }
    }
}

TEST(KingSafetyTest, KingAttacksAndFadeIn) {
    // The queen on d5 reaches f7 in the black king's zone (2), the rook on
    // h1 three zone squares: 5 * 4 = 20 on top of the shelter.
    const Position pos = fen("6k1/5p2/8/3Q4/8/8/8/4K2R w - - 0 1");
    const int full = EvaluateTestAccess::kingShelter(pos) + 4 * 5;
    EXPECT_EQ(full, EvaluateTestAccess::kingSafety(pos, withPieces(4000, 4000)));
    EXPECT_EQ(full, EvaluateTestAccess::kingSafety(pos, withPieces(3970, 3970)));   // (3970 - 978) / 2992 = 1
    EXPECT_EQ(1496 * full / 2992, EvaluateTestAccess::kingSafety(pos, withPieces(2473, 2475)));
    EXPECT_EQ(0, EvaluateTestAccess::kingSafety(pos, withPieces(978, 979)));
}

}  // namespace
