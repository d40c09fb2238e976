#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "eval/evaluate.h"
#include "eval/evaluateTestAccess.h"
#include "testPositions.h"

namespace {

using eval_test::evaluate;
using eval_test::expectTerm;
using eval_test::fen;
using eval_test::FenCase;
using eval_test::flipColours;
using Material = EvaluateTestAccess::Material;

// Positions from random legal play, shared by the whole-evaluation tests.
const std::vector<Position>& playedPositions() {
    static const std::vector<Position> positions = testing_support::randomPositions(20261221, 24, 320);
    return positions;
}

TEST(EvaluateTest, StartPositionScoresZeroWithEitherSideToMove) {
    Position pos = fen(startFen);
    EXPECT_EQ(0, evaluate(pos));
    pos.setWhiteMove(false);
    EXPECT_EQ(0, evaluate(pos));
    // The castling step gives each side (29 * 256) >> 10 = 7.
    EXPECT_EQ(0, EvaluateTestAccess::castlingTerm(pos));
}

TEST(EvaluateTest, EvaluationLeavesThePositionUnchanged) {
    for (size_t i = 0; i < playedPositions().size(); i += 97) {
        const Position before = playedPositions()[i];
        Position pos = before;
        evaluate(pos);
        ASSERT_TRUE(pos == before);
    }
}

// Score seen from the side to move: handing the move over negates it.
TEST(EvaluateTest, SideToMoveViewNegatesWhenOnlyTheMoverDiffers) {
    // Positions whose score does not depend on who is to move (no pawn race,
    // no rook or king-pawn end-game tables).
    for (const char* text : {"r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4",
                             "2kr3r/ppp2ppp/2n5/3q4/3P4/2P5/PP3PPP/R2QR1K1 w - - 0 15"}) {
        Position pos = fen(text);
        const int white = evaluate(pos);
        pos.setWhiteMove(false);
        EXPECT_EQ(-white, evaluate(pos)) << text;
    }
}

// The end-game rules are tried in an order that favours white in a few
// material balances; there the exchanged position may score differently.
bool endGameOrderMayDiffer(const Material& m) {
    return (m.pw == 0 && (m.nb - m.nw > 385 || (m.nw + m.nb == 0 && m.pb == 92))) ||
           (m.pb == 0 && (m.nw - m.nb > 385 || (m.nw + m.nb == 0 && m.pw == 92)));
}

TEST(EvaluateTest, ColourFlipGivesTheSameScore) {
    int middleGame = 0, endGame = 0, skipped = 0;
    for (const Position& pos : playedPositions()) {
        const Material m = EvaluateTestAccess::material(pos);
        // The castling weight of both sides comes from black's pieces.
        if (m.nw != m.nb && pos.castleRights != 0) {
            skipped++;
            continue;
        }
        const bool isEndGame = m.mw + m.mb <= 3558;
        if (isEndGame && endGameOrderMayDiffer(m)) {
            skipped++;
            continue;
        }
        (isEndGame ? endGame : middleGame)++;
        const Position flipped = flipColours(pos);
        ASSERT_EQ(evaluate(pos), evaluate(flipped)) << TextIO::toFen(pos) << " vs " << TextIO::toFen(flipped);
    }
    EXPECT_GT(middleGame, 10000);
    EXPECT_GT(endGame, 2000);
    EXPECT_LT(skipped, middleGame);
}

// The mirrored end-game rules agree where the material balance favours the
// side the rule is written for.
TEST(EvaluateTest, ColourFlipOfEndGameRules) {
    const char* fens[] = {
        "8/8/8/4k3/8/8/8/2B1KN2 w - - 0 1",       // bishop and knight
        "8/8/8/4k3/8/8/8/3NKN2 b - - 0 1",        // two knights
        "8/8/8/4k3/8/8/8/R3K3 w - - 0 1",         // rook
        "8/8/8/4k3/8/8/4P3/4K3 w - - 0 1",        // king and pawn
        "8/8/8/4k3/8/8/4P3/4K3 b - - 0 1",
        "8/8/8/8/6K1/8/2pk4/Q7 w - - 0 1",        // queen against pawn
        "8/8/8/8/1K6/8/2pk4/Q7 b - - 0 1",
        "k7/8/8/8/8/8/1p6/K3R3 w - - 0 1",        // rook against pawn
        "7k/8/8/8/2b5/8/8/R3K3 w - - 0 1",        // rook against bishop
        "k7/8/8/8/8/8/P7/K1B5 w - - 0 1",         // wrong rook pawn
        "7k/7P/8/8/8/8/8/4K1B1 w - - 0 1",
        "8/8/8/4k3/8/8/8/4K1B1 w - - 0 1",        // lone minor piece
    };
    for (const char* text : fens) {
        const Position pos = fen(text);
        EXPECT_EQ(evaluate(pos), evaluate(flipColours(pos))) << text;
    }
}

// A cache slot either holds the entry for its key or is recomputed; a hit
// must give what a fresh computation gives.
TEST(EvaluateTest, CachedEntriesGiveTheScoreOfAFreshComputation) {
    const std::vector<Position>& positions = playedPositions();
    std::vector<int> warm;
    for (int pass = 0; pass < 2; pass++) {
        warm.clear();
        for (size_t i = 0; i < positions.size(); i += 7)
            warm.push_back(evaluate(positions[i]));
    }
    size_t k = 0;
    for (size_t i = 0; i < positions.size(); i += 7, k++) {
        const Position& pos = positions[i];
        Evaluate::pawnScoreTable[pos.pawnHash & (Evaluate::PAWN_TABLE_SIZE - 1)].key = ~0ULL;
        const U64 shelterKey = pos.pawnHash ^ Position::pieceKeys[WHITE_KING][pos.whiteKingSquare] ^
                               Position::pieceKeys[BLACK_KING][pos.blackKingSquare];
        Evaluate::kingShelterTable[shelterKey & (Evaluate::KING_SHELTER_TABLE_SIZE - 1)].key = ~0ULL;
        const int fresh = EvaluateTestAccess::computeScore(pos);
        ASSERT_EQ(warm[k], fresh) << TextIO::toFen(pos);
        ASSERT_EQ(pos.pawnHash, Evaluate::pawnScoreTable[pos.pawnHash & (Evaluate::PAWN_TABLE_SIZE - 1)].key);
        ASSERT_EQ(fresh, evaluate(pos));
    }
}

TEST(EvaluateTest, PawnCacheHitIsReadNotRecomputed) {
    const Position pos = fen("4k3/pp3ppp/8/8/8/8/PP3PPP/4K3 w - - 0 1");
    const int normal = EvaluateTestAccess::computeScore(pos);
    Evaluate::PawnScoreEntry& slot = Evaluate::pawnScoreTable[pos.pawnHash & (Evaluate::PAWN_TABLE_SIZE - 1)];
    ASSERT_EQ(pos.pawnHash, slot.key);
    const Evaluate::PawnScoreEntry saved = slot;
    slot.structureScore += 40;
    EXPECT_EQ(normal + 40, EvaluateTestAccess::computeScore(pos));
    slot = saved;
    EXPECT_EQ(normal, EvaluateTestAccess::computeScore(pos));
}

// The score cache answers only for the whole key it was filled with, and
// keeps no score that does not fit its 16 bits.
TEST(EvaluateTest, ScoreCacheAnswersOnlyForItsWholeKey) {
    const Position pos = fen("r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4");
    const int fresh = EvaluateTestAccess::computeScore(pos);
    U64& slot = Evaluate::scoreCache[pos.hash & (Evaluate::SCORE_CACHE_SIZE - 1)];
    slot = Evaluate::EMPTY_SCORE_SLOT;
    EXPECT_EQ(fresh, evaluate(pos));
    EXPECT_EQ((pos.hash & ~U64(0xffff)) | static_cast<std::uint16_t>(fresh), slot);

    // A hit is read, not recomputed.
    slot = (pos.hash & ~U64(0xffff)) | static_cast<std::uint16_t>(-1234);
    EXPECT_EQ(-1234, evaluate(pos));

    // Another key on the same slot (any upper bit differs) is recomputed.
    for (int bit = 16; bit < 64; bit += 7) {
        slot = ((pos.hash ^ (U64(1) << bit)) & ~U64(0xffff)) | static_cast<std::uint16_t>(-1234);
        EXPECT_EQ(fresh, evaluate(pos)) << bit;
    }
    // An empty slot whose key bits happen to match does not answer.
    slot = (pos.hash & ~U64(0xffff)) | Evaluate::EMPTY_SCORE_SLOT;
    EXPECT_EQ(fresh, evaluate(pos));

    // A score beyond 16 bits (a board full of queens) is returned, not kept.
    const Position queens = fen("k7/8/8/8/QQQQQQQQ/QQQQQQQQ/QQQQQQQQ/QQQQQQQK b - - 0 1");
    const int big = EvaluateTestAccess::computeScore(queens);
    ASSERT_LT(big, -32767);  // black to move
    U64& queenSlot = Evaluate::scoreCache[queens.hash & (Evaluate::SCORE_CACHE_SIZE - 1)];
    queenSlot = Evaluate::EMPTY_SCORE_SLOT;
    EXPECT_EQ(big, evaluate(queens));
    EXPECT_EQ(Evaluate::EMPTY_SCORE_SLOT, queenSlot);
    EXPECT_EQ(big, evaluate(queens));
}

TEST(EvaluateTest, BuildTablesMarksEveryCacheSlotEmpty) {
    Evaluate::buildTables();  // rebuilding is harmless: every table is rewritten whole
    ASSERT_EQ(size_t(Evaluate::PAWN_TABLE_SIZE), Evaluate::pawnScoreTable.size());
    ASSERT_EQ(size_t(Evaluate::KING_SHELTER_TABLE_SIZE), Evaluate::kingShelterTable.size());
    for (const Evaluate::PawnScoreEntry& e : Evaluate::pawnScoreTable)
        ASSERT_TRUE(e.key == ~0ULL && e.structureScore == 0 && e.whitePassedBonus == 0 && e.blackPassedBonus == 0 &&
                    e.whitePassedPawns == 0 && e.blackPassedPawns == 0);
    for (const Evaluate::KingShelterEntry& e : Evaluate::kingShelterTable)
        ASSERT_TRUE(e.key == ~0ULL && e.score == 0);
    ASSERT_EQ(size_t(Evaluate::SCORE_CACHE_SIZE), Evaluate::scoreCache.size());
    for (const U64 e : Evaluate::scoreCache)
        ASSERT_EQ(Evaluate::EMPTY_SCORE_SLOT, e);
    EXPECT_EQ(0, evaluate(fen(startFen)));

    // Without pawns the pawn hash is 0: slot 0 is filled once, all zero.
    const Position pos = fen("4k3/8/8/8/8/8/8/R3K3 w - - 0 1");
    ASSERT_EQ(0u, pos.pawnHash);
    const int score = evaluate(pos);
    const Evaluate::PawnScoreEntry& e = Evaluate::pawnScoreTable[0];
    EXPECT_EQ(0u, e.key);
    EXPECT_TRUE(e.structureScore == 0 && e.whitePassedBonus == 0 && e.blackPassedBonus == 0 &&
                e.whitePassedPawns == 0 && e.blackPassedPawns == 0);
    EXPECT_EQ(score, evaluate(pos));
}

// Step 2: piece-square sums blended by material; differences between two
// placements of one piece isolate its term.
TEST(EvaluateTest, PieceSquareBlendByPhase) {
    struct Case {
        const char* a;
        const char* b;
        int expected;  // step-2 term of b minus that of a
        const char* what;
    };
    const Case cases[] = {
        // White king e1 -> g1: middle-game +24, end-game -16.
        {"qr2kbnr/pp6/8/8/8/8/8/4K3 w - - 0 1", "qr2kbnr/pp6/8/8/8/8/8/6K1 w - - 0 1", 24, "king at Nb 3200"},
        {"r3k3/8/8/8/8/8/8/4K3 w - - 0 1", "r3k3/8/8/8/8/8/8/6K1 w - - 0 1", -16, "king at Nb 593"},
        // Nb = 978: g1 gives 8 + 385 * 16 / 2607 = 10, e1 gives 24 + 385 * -24 / 2607 = 21.
        {"r1b1k3/8/8/8/8/8/8/4K3 w - - 0 1", "r1b1k3/8/8/8/8/8/8/6K1 w - - 0 1", -11, "king between"},
        // White knight g1 -> f3: middle-game +42, end-game +44.
        {"qr2kbnr/pppp1pp1/8/8/8/8/8/4K1N1 w - - 0 1", "qr2kbnr/pppp1pp1/8/8/8/5N2/8/4K3 w - - 0 1", 42,
         "knight at Mb 3752"},
        {"4kb2/pppppppp/8/8/8/8/8/4K1N1 w - - 0 1", "4kb2/pppppppp/8/8/8/5N2/8/4K3 w - - 0 1", 44,
         "knight at Mb 1121"},
        // White rook d5 -> d7 (+27 on its table), weighted by black's pawns.
        {"4k3/8/8/3R4/8/8/8/4K3 w - - 0 1", "4k3/3R4/8/8/8/8/8/4K3 w - - 0 1", 0, "rook, no black pawns"},
        {"4k3/8/8/3R4/8/ppp5/8/4K3 w - - 0 1", "4k3/3R4/8/8/8/ppp5/8/4K3 w - - 0 1", 13, "rook, 3 black pawns"},
        {"4k3/8/8/3R4/8/ppppp3/8/4K3 w - - 0 1", "4k3/3R4/8/8/8/ppppp3/8/4K3 w - - 0 1", 22,
         "rook, 5 black pawns: 27 * 5 / 6"},
        {"4k3/8/8/3R4/8/pppppp2/8/4K3 w - - 0 1", "4k3/3R4/8/8/8/pppppp2/8/4K3 w - - 0 1", 27,
         "rook, 6 black pawns"},
        {"4k3/8/8/3R4/8/ppppppp1/8/4K3 w - - 0 1", "4k3/3R4/8/8/8/ppppppp1/8/4K3 w - - 0 1", 27,
         "rook, 7 black pawns"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected,
                  EvaluateTestAccess::pieceSquareAndQueens(fen(c.b)) - EvaluateTestAccess::pieceSquareAndQueens(fen(c.a)))
            << c.what;
}

TEST(EvaluateTest, QueenMobilityIsCappedAtTen) {
    // The same pieces with the queen on d4 (25 countable squares) and boxed
    // in on a1 by its own pieces (none).
    const Position open = fen("7k/8/8/8/3Q4/8/PP6/1B5K b - - 0 1");
    const Position boxed = fen("7k/8/8/8/8/8/PP6/QB5K b - - 0 1");
    EXPECT_EQ(Evaluate::pstMG[WHITE_QUEEN][D4] - Evaluate::pstMG[WHITE_QUEEN][A1] + 10 - (-5),
              EvaluateTestAccess::pieceSquareAndQueens(open) - EvaluateTestAccess::pieceSquareAndQueens(boxed));
}

TEST(EvaluateTest, MaterialTradeTerm) {
    struct Case {
        int mw, pw, mb, pb, expected;
        const char* what;
    };
    const Case cases[] = {
        {5000, 0, 4000, 0, -300, "leader without pawns loses 30 % of D"},
        {5000, 276, 4000, 0, -150, "three pawns: half of it"},
        {5000, 552, 4000, 0, 0, "six pawns: nothing"},
        {5000, 644, 4000, 0, 0, "seven pawns: skipped"},
        {4000, 0, 5000, 0, 300, "black leads without pawns"},
        {1000, 644, 0, 0, 300, "side behind has nothing: full t2"},
        {2985, 644, 1985, 644, 150, "t2 at MB 1985: half of it"},
        {1644, 644, 644, 644, 252, "t2 at MB 644: 300 - 193200 / 3970"},
        {4000, 644, 4000, 0, 0, "equal material"},
        {4007, 644, 4000, 644, 0, "D = 7: t1 skipped, t2 = 2 gone at MB > 3970"},
        {4007, 0, 4000, 644, -2, "D = 7: t1 = -210 / 100 = -2"},
        {4000, 644, 4007, 0, 2, "D = -7: t1 = 210 / 100 = 2"},
    };
    for (const Case& c : cases) {
        const Material m{c.mw, c.mb, c.pw, c.pb, c.mw - c.pw, c.mb - c.pb};
        EXPECT_EQ(c.expected, EvaluateTestAccess::materialTrade(m)) << c.what;
    }
}

// The material-trade terms written out case by case, as the reference.
int materialTradeByCases(const Material& m) {
    const int d = m.mw - m.mb;
    if (d == 0)
        return 0;
    int score = 0;
    const int t1 = -30 * d / 100;
    const int leaderPawns = d > 0 ? m.pw : m.pb;
    if (leaderPawns <= 552)
        score += t1 + (-t1 * leaderPawns) / 552;
    const int t2 = 30 * d / 100;
    const int behindMaterial = d > 0 ? m.mb : m.mw;
    if (behindMaterial <= 3970)
        score += t2 + (-t2 * behindMaterial) / 3970;
    return score;
}

TEST(EvaluateTest, MaterialTradeMatchesTheTermsCaseByCase) {
    std::vector<int> wholes = {551, 552, 553, 3969, 3970, 3971, 20000, 47272};
    for (int v = 0; v <= 6000; v += 23)
        wholes.push_back(v);
    const int pawnFigures[] = {0, 92, 460, 551, 552, 553, 736};
    for (const int mw : wholes) {
        for (const int mb : wholes) {
            for (const int pw : pawnFigures) {
                for (const int pb : pawnFigures) {
                    if (pw > mw || pb > mb)
                        continue;
                    const Material m{mw, mb, pw, pb, mw - pw, mb - pb};
                    ASSERT_EQ(materialTradeByCases(m), EvaluateTestAccess::materialTrade(m))
                        << mw << " " << mb << " " << pw << " " << pb;
                }
            }
        }
    }
}

TEST(EvaluateTest, RookFilesMobilityAndSeventhRank) {
    const FenCase cases[] = {
        // a1 rook: 7 file squares and b1-d1: mobility 10 -> 13; open file 25.
        {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", 38, "open file"},
        // Black pawn a6: 5 file squares and b1-d1: 8 -> 11; half-open 12.
        {"4k3/8/p7/8/8/8/8/R3K3 w - - 0 1", 23, "half-open file"},
        // Own pawn a2: a1 reaches b1-d1 only: 3 -> -1; no file bonus.
        {"4k3/8/8/8/8/8/P7/R3K3 w - - 0 1", -1, "closed file"},
        // a7: a8 and a1-a6 (7 -> 9); b7: b8, b1-b6, c7-h7 (13 -> 14); two
        // open files; two rooks on the seventh with the king on the eighth.
        {"4k3/RR6/8/8/8/8/8/4K3 w - - 0 1", 103, "seventh-rank pair"},
        // Black king e7 ends b7's rank ray: b8, b1-b6, c7-e7 (10 -> 13); no pair bonus.
        {"8/RR2k3/8/8/8/8/8/4K3 b - - 0 1", 9 + 13 + 50, "king off the eighth"},
        // a1 rook: a2-a8 and b1-e1, the king counted (11 -> 14); open file.
        {"4k3/8/8/8/8/8/8/r3K3 w - - 0 1", -14 - 25, "black rook on an open file"},
    };
    expectTerm(cases, EvaluateTestAccess::rookTerms);
}

TEST(EvaluateTest, OppositeColouredBishopsHalveTheScore) {
    // Mirror-symmetric placements: the bishops' mobility cancels, so the
    // step's result is the halving alone.
    const Position t770 = fen("2b1k3/8/8/8/8/8/8/2B1K3 w - - 0 1");
    EXPECT_EQ(-50, EvaluateTestAccess::bishopTerms(t770, 101));   // 101 - 101 / 2 = 51
    EXPECT_EQ(50, EvaluateTestAccess::bishopTerms(t770, -101));   // truncated toward zero
    EXPECT_EQ(0, EvaluateTestAccess::bishopTerms(t770, 0));
    // T = 1956: h = 500, then 500 + (-500 * 1186) / 3674 = 339.
    const Position t1956 = fen("r1b1k3/8/8/8/8/8/8/R1B1K3 w - - 0 1");
    EXPECT_EQ(-339, EvaluateTestAccess::bishopTerms(t1956, 1000));
    // T = 4444: the correction fades to exactly 0; above it is skipped.
    const Position t4444 = fen("r1b1k2q/8/8/8/8/8/8/R1B1K2Q w - - 0 1");
    EXPECT_EQ(0, EvaluateTestAccess::bishopTerms(t4444, 1001));
    const Position t5214 = fen("r1b1k1nq/8/8/8/8/8/8/R1B1K1NQ w - - 0 1");
    EXPECT_EQ(0, EvaluateTestAccess::bishopTerms(t5214, 1001));
    // Same colour, or unequal pieces: the score so far is not read.
    for (const char* text : {"4kb2/8/8/8/8/8/8/2B1K3 w - - 0 1", "2b1k3/8/8/8/8/8/8/2B1KN2 w - - 0 1"}) {
        const Position pos = fen(text);
        EXPECT_EQ(EvaluateTestAccess::bishopTerms(pos, 0), EvaluateTestAccess::bishopTerms(pos, 777)) << text;
    }
}

TEST(EvaluateTest, BishopPairMobilityAndTrappedBishops) {
    const FenCase cases[] = {
        // c1 and f1 reach 7 squares each (13 + 13); pair 52 - 3 * 4 pawns.
        {"4k3/8/8/8/3PP3/8/P6P/2B1KB2 w - - 0 1", 13 + 13 + 40, "bishop pair"},
        // c1 and e3, both dark: no pair. c1: b2, a3, d2 (3 -> -2);
        // e3: d2, c1 own, f2, g1, d4, c5, b6, a7, f4, g5, h6 (10 -> 20).
        {"4k3/8/8/8/8/4B3/8/2B1K3 w - - 0 1", -2 + 20, "two dark bishops"},
        // a7 bishop reaches b8 (b6 is covered by c7): -10; trapped -138.
        {"4k3/B1p5/1p6/8/8/8/8/4K3 w - - 0 1", -148, "trapped on a7"},
        {"4k3/5p1B/6p1/8/8/8/8/4K3 w - - 0 1", -148, "trapped on h7, no queen"},
        {"4k3/5p1B/6p1/8/8/8/8/Q3K3 w - - 0 1", -102, "trapped on h7 with a queen"},
        {"4k3/8/8/8/8/1P6/b1P5/4K3 b - - 0 1", 148, "black trapped on a2"},
        {"q3k3/8/8/8/8/6P1/5P1b/4K3 b - - 0 1", 102, "black trapped on h2 with a queen"},
    };
    expectTerm(cases, [](const Position& pos) { return EvaluateTestAccess::bishopTerms(pos, 0); });
}

TEST(EvaluateTest, ThreatTerm) {
    const FenCase cases[] = {
        {"4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", 0, "two pawns attack each other"},
        // c4 attacks b5 and d5: 184 + 184 * 184 / 1244 = 211; both attack
        // c4: 92 + 92 * 92 / 1244 = 98; (211 - 98) / 64 = 1.
        {"4k3/8/8/1p1p4/2P5/8/8/4K3 w - - 0 1", 1, "pawn fork"},
        // A pawn attacking a knight: 385 + 119 = 504, / 64 = 7.
        {"4k3/8/8/3n4/4P3/8/8/4K3 w - - 0 1", 7, "pawn attacks knight"},
        // A knight attacking a queen: 1244 + 1244 = 2488, / 64 = 38.
        {"4k3/8/2q5/8/3N4/8/8/4K3 w - - 0 1", 38, "knight attacks queen"},
        {"4k3/8/2Q5/8/3n4/8/8/4K3 b - - 0 1", -38, "black knight attacks queen"},
        // Kings are never targets; pieces do not target pawns.
        {"4k3/8/8/8/8/8/3p4/3RK3 w - - 0 1", 0, "rook attacks pawn, pawn attacks king"},
    };
    expectTerm(cases, EvaluateTestAccess::threatTerm);
}

// A board crowded with promoted pieces: 38 attacked queens are worth 47272,
// whose square no longer fits in 32 bits.
TEST(EvaluateTest, ThreatTermOnACrowdedBoardDoesNotOverflow) {
    const Position pos = fen("qqqqqqqk/qqqqqqqq/qqNqqNqq/qNqqNqqq/qqqNqqNq/qqNqqNqq/qqqqqqqq/Kqqqqqqq w - - 0 1");
    const std::int64_t white = 38 * 1244, black = 8 * 385;  // every knight is attacked too
    const std::int64_t expected = (white + white * white / 1244 - (black + black * black / 1244)) / 64;
    EXPECT_EQ(expected, EvaluateTestAccess::threatTerm(pos));
    evaluate(pos);
}

// Against the table: every square alone, every pair, none and all.
TEST(EvaluateTest, KnightAttackSetIsTheUnionOfTheTable) {
    U64 all = 0;
    for (int a = 0; a < 64; a++) {
        all |= BitBoard::knightAttacks[a];
        ASSERT_EQ(BitBoard::knightAttacks[a], EvaluateTestAccess::knightAttackSet(1ULL << a)) << a;
        for (int b = a + 1; b < 64; b++)
            ASSERT_EQ(BitBoard::knightAttacks[a] | BitBoard::knightAttacks[b],
                      EvaluateTestAccess::knightAttackSet((1ULL << a) | (1ULL << b)))
                << a << " " << b;
    }
    EXPECT_EQ(0u, EvaluateTestAccess::knightAttackSet(0));
    EXPECT_EQ(all, EvaluateTestAccess::knightAttackSet(~0ULL));
}

TEST(EvaluateTest, KingAttackCounts) {
    // Black king g8: zone f8, h8, f7, g7, h7 and f6, g6, h6. The queen on d5
    // reaches f7 (its pawn ends the diagonal): one square, counted twice.
    // A rook on h1 adds h6, h7 and h8 once each.
    const FenCase cases[] = {
        {"6k1/5p2/8/3Q4/8/8/8/4K3 w - - 0 1", 2, "queen"},
        {"6k1/5p2/8/3Q4/8/8/8/4K2R w - - 0 1", 5, "queen and rook"},
        // White king e1: zone d1, f1, d2, e2, f2, d3, e3, f3; the d1 queen
        // reaches d2, d3, e2 and f3.
        {"4k3/8/8/8/8/8/5P2/3qK3 w - - 0 1", -2 * 4, "black queen"},
    };
    expectTerm(cases, EvaluateTestAccess::kingAttackBalance);
}

}  // namespace
