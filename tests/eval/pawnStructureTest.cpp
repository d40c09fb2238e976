#include <gtest/gtest.h>

#include <vector>

#include "eval/evaluate.h"
#include "eval/evaluateTestAccess.h"
#include "testPositions.h"

namespace {

using eval_test::expectTerm;
using eval_test::fen;
using eval_test::FenCase;

U64 squares(std::initializer_list<int> list) {
    U64 b = 0;
    for (int sq : list)
        b |= 1ULL << sq;
    return b;
}

// Square-by-square statement of the pawn-structure rules, the oracle for
// the bit-parallel version.
class ReferencePawns {
public:
    explicit ReferencePawns(const Position& position) : pos(position) {}

    Evaluate::PawnScoreEntry entry() const {
        Evaluate::PawnScoreEntry e{};
        e.structureScore = sideScore(true) - sideScore(false);
        int bonus[2] = {0, 0};
        for (int sq = 0; sq < 64; sq++) {
            for (bool white : {true, false}) {
                if (!isPassed(sq, white))
                    continue;
                (white ? e.whitePassedPawns : e.blackPassedPawns) |= 1ULL << sq;
                const int rank = white ? rankOf(sq) : 7 - rankOf(sq);
                bonus[white ? 0 : 1] += Evaluate::passedPawnBonus[rank] +
                                        (attackedByPawn(fileOf(sq), rankOf(sq), white) ? 15 : 0);
            }
        }
        e.whitePassedBonus = static_cast<std::int16_t>(bonus[0]);
        e.blackPassedBonus = static_cast<std::int16_t>(bonus[1]);
        return e;
    }

private:
    const Position& pos;

    bool pawnAt(int f, int r, bool white) const {
        return f >= 0 && f < 8 && r >= 0 && r < 8 && pos.board[squareOf(f, r)] == (white ? WHITE_PAWN : BLACK_PAWN);
    }
    bool anyPawnAt(int f, int r) const { return pawnAt(f, r, true) || pawnAt(f, r, false); }
    // Whether a pawn of the given colour attacks (f, r).
    bool attackedByPawn(int f, int r, bool white) const {
        const int from = white ? r - 1 : r + 1;
        return pawnAt(f - 1, from, white) || pawnAt(f + 1, from, white);
    }
    bool fileHasPawn(int f, bool white) const {
        for (int r = 0; r < 8; r++)
            if (pawnAt(f, r, white))
                return true;
        return false;
    }

    bool isBackward(int f, int r, bool white) const {
        const int ahead = white ? 1 : -1;
        if (anyPawnAt(f, r + ahead))
            return false;
        if (!pawnAt(f - 1, r + ahead, white) && !pawnAt(f + 1, r + ahead, white))
            return false;
        if (!attackedByPawn(f, r + ahead, !white))
            return false;
        for (int rr = r; rr >= 0 && rr < 8; rr -= ahead)
            if (attackedByPawn(f, rr, white))
                return false;
        return !fileHasPawn(f, !white);
    }

    bool isPassed(int sq, bool white) const {
        const int f = fileOf(sq), r = rankOf(sq), ahead = white ? 1 : -1;
        if (!pawnAt(f, r, white))
            return false;
        for (int rr = r; rr >= 0 && rr < 8; rr += ahead) {
            if (pawnAt(f, rr, !white) || attackedByPawn(f, rr, !white))
                return false;
            if (rr != r && pawnAt(f, rr, white))
                return false;
        }
        return true;
    }

    int sideScore(bool white) const {
        int score = 0, pawns = 0;
        bool onFile[10] = {};
        for (int f = 0; f < 8; f++)
            onFile[f + 1] = fileHasPawn(f, white);
        for (int f = 0; f < 8; f++) {
            for (int r = 0; r < 8; r++) {
                if (!pawnAt(f, r, white))
                    continue;
                pawns++;
                if (isBackward(f, r, white))
                    score -= 15;
            }
            if (onFile[f + 1]) {
                score += 25;                    // cancels one pawn of the file in the doubled count
                if (!onFile[f + 2])
                    score -= 15;                // island ends here
                if (!onFile[f] && !onFile[f + 2])
                    score -= 15;                // isolated
            }
        }
        return score - 25 * pawns;
    }
};

void expectSameEntry(const Evaluate::PawnScoreEntry& expected, const Evaluate::PawnScoreEntry& actual,
                     const Position& pos) {
    const std::string where = TextIO::toFen(pos);
    ASSERT_EQ(expected.structureScore, actual.structureScore) << where;
    ASSERT_EQ(expected.whitePassedPawns, actual.whitePassedPawns) << where;
    ASSERT_EQ(expected.blackPassedPawns, actual.blackPassedPawns) << where;
    ASSERT_EQ(expected.whitePassedBonus, actual.whitePassedBonus) << where;
    ASSERT_EQ(expected.blackPassedBonus, actual.blackPassedBonus) << where;
}

TEST(PawnStructureTest, MatchesSquareBySquareRulesOnPlayedPositions) {
    const std::vector<Position> positions = testing_support::randomPositions(77, 12, 200);
    for (size_t i = 0; i < positions.size(); i += 3)
        expectSameEntry(ReferencePawns(positions[i]).entry(), EvaluateTestAccess::pawnEntry(positions[i]), positions[i]);
}

TEST(PawnStructureTest, MatchesSquareBySquareRulesOnCraftedStructures) {
    const char* fens[] = {
        "4k3/p1p2p1p/1p1p2p1/8/8/1P1P2P1/P1P2P1P/4K3 w - - 0 1",   // chains with backward candidates
        "4k3/8/2p5/1p6/1P6/P7/8/4K3 w - - 0 1",                    // a3 behind b4, blocked by b5
        "4k3/8/8/2p5/1p6/1P1P4/8/4K3 w - - 0 1",
        "4k3/pppppppp/8/8/8/8/PPPPPPPP/4K3 w - - 0 1",
        "4k3/8/P1P1P1P1/8/8/1p1p1p1p/8/4K3 w - - 0 1",
        "4k3/P6p/P6p/P6p/p6P/p6P/p6P/4K3 w - - 0 1",
    };
    for (const char* text : fens) {
        const Position pos = fen(text);
        expectSameEntry(ReferencePawns(pos).entry(), EvaluateTestAccess::pawnEntry(pos), pos);
    }
}

TEST(PawnStructureTest, DocumentedStructures) {
    // a2 and a3 against g7 and h7: white doubled -25, island -15, isolated
    // -15; black one island +15. Only a3 is passed (26); g7 and h7 24 each.
    Evaluate::PawnScoreEntry e = EvaluateTestAccess::pawnEntry(fen("4k3/6pp/8/8/8/P7/P7/4K3 w - - 0 1"));
    EXPECT_EQ(-25 - 15 - 15 + 15, e.structureScore);
    EXPECT_EQ(squares({A3}), e.whitePassedPawns);
    EXPECT_EQ(26, e.whitePassedBonus);
    EXPECT_EQ(squares({G7, H7}), e.blackPassedPawns);
    EXPECT_EQ(48, e.blackPassedBonus);

    // a2 attacked by b3 is not passed (nor is b3, attacked by a2); with the
    // black pawn on b2 both are.
    e = EvaluateTestAccess::pawnEntry(fen("4k3/8/8/8/8/1p6/P7/4K3 w - - 0 1"));
    EXPECT_EQ(0u, e.whitePassedPawns | e.blackPassedPawns);
    e = EvaluateTestAccess::pawnEntry(fen("4k3/8/8/8/8/8/Pp6/4K3 w - - 0 1"));
    EXPECT_EQ(squares({A2}), e.whitePassedPawns);
    EXPECT_EQ(squares({B2}), e.blackPassedPawns);
    EXPECT_EQ(100, e.blackPassedBonus);

    // Sixth rank 55, seventh 100, a defended passed pawn 15 more.
    EXPECT_EQ(55, EvaluateTestAccess::pawnEntry(fen("4k3/8/4P3/8/8/8/8/4K3 w - - 0 1")).whitePassedBonus);
    EXPECT_EQ(100, EvaluateTestAccess::pawnEntry(fen("8/4P3/8/8/8/8/8/k3K3 w - - 0 1")).whitePassedBonus);
    EXPECT_EQ(55 + 15 + 36, EvaluateTestAccess::pawnEntry(fen("4k3/8/4P3/3P4/8/8/8/4K3 w - - 0 1")).whitePassedBonus);

    // Backward: b2 lags behind a3 and c3 and b3 is covered by the c4 pawn:
    // white island -15, backward -15; black island and isolated +30.
    EXPECT_EQ(0, EvaluateTestAccess::pawnEntry(fen("4k3/8/8/8/2p5/P1P5/1P6/4K3 w - - 0 1")).structureScore);
    EXPECT_EQ(-15, EvaluateTestAccess::pawnEntry(fen("4k3/8/8/8/8/P1P5/1P6/4K3 w - - 0 1")).structureScore);
}

TEST(PawnStructureTest, PassedPawnScalingAndKingDistance) {
    const FenCase cases[] = {
        // e5: bonus 36, structure -30 (island and isolated).
        // Nb = 1837 (queen and rook): the bonus counts once, no king terms.
        {"qr2k3/8/8/4P3/8/8/8/4K3 w - - 0 1", 36 - 30, "bonus once at Nb 1837"},
        // Nb = 0: bonus twice; black king a8 is 4 from e8, togo 3: 16 + 1;
        // white to move, the pawn outruns the king: +500.
        {"k7/8/8/4P3/8/8/8/4K3 w - - 0 1", 72 - 30 + 17 + 500, "pawn outruns the king"},
        {"k7/8/8/4P3/8/8/8/4K3 b - - 0 1", 72 - 30 + 17, "black to move catches it"},
        // Both promote, white one ply first (5 against 6 plies): +500 only
        // when a8 lines up with the black king. King terms: 17 and -24.
        {"8/8/2K5/P7/4k2p/8/8/8 w - - 0 1", 72 - 72 + 17 - 24 + 500, "race won, queen on the king's diagonal"},
        {"8/8/2K5/P3k3/7p/8/8/8 w - - 0 1", 72 - 72 + 17 - 24, "race even"},
    };
    expectTerm(cases, EvaluateTestAccess::pawnTerms);
}

}  // namespace
