// Rook against pawn: the full solution takes seconds, so these checks carry
// the slow label.
#include <gtest/gtest.h>

#include <random>

#include "endgameBitbasesOracle.h"
#include "eval/endgameBitbases.h"
#include "krkpSolver.h"

using bitbasegen::Material;
using bitbasegen::Men;
using bitbasegen::Retrograde;
using bitbasegen::WinTable;

namespace {

// One solution with depths, shared by the tests below.
Retrograde& solver() {
    static Retrograde shared({.keepDepths = true});
    return shared;
}

const WinTable& rookVsPawn() { return solver().solve(bitbasegen::rookVsPawnMaterial()); }

TEST(EndgameBitbasesTest, RookVsPawnMatchesItsGeneratorDeep) {
    const std::vector<unsigned char> fresh = bitbasegen::buildRookVsPawn(solver());
    ASSERT_EQ(std::size_t(EndgameBitbases::BYTES), fresh.size());
    for (int i = 0; i < EndgameBitbases::BYTES; i++)
        ASSERT_EQ(fresh[i], EndgameBitbases::rookVsPawn[i]) << "byte " << i;
}

// Sampled entries of rook against pawn and of the four end-games its
// promotions reach are proven move by move with the engine's move
// generator. Taking the pawn leads to rook against king, judged by its own
// rule; a promotion is read from the (equally checked) table it enters.
TEST(EndgameBitbasesTest, RookVsPawnSolutionIsProvenByTheMoveGeneratorDeep) {
    rookVsPawn();
    auto exitWon = [](Position& after) {
        const Men m = bitbase_oracle::menOf(after);
        if (m.count < 3 || m.code[2] != WHITE_ROOK)
            return false;  // the rook taken: a lone white king never wins
        if (m.count == 3)
            return !after.whiteToMove ? bitbase_oracle::pieceVsKingBlackToMoveWon(after) : true;
        return solver().whiteWins(m, after.whiteToMove);
    };
    std::mt19937_64 random(20240611);
    const Material tables[] = {bitbasegen::rookVsPawnMaterial(), Material{WHITE_ROOK, BLACK_QUEEN},
                               Material{WHITE_ROOK, BLACK_ROOK}, Material{WHITE_ROOK, BLACK_BISHOP},
                               Material{WHITE_ROOK, BLACK_KNIGHT}};
    for (const Material& material : tables) {
        const WinTable& t = *solver().find(material);
        long legal = 0;
        for (int i = 0; i < 400000; i++) {
            const std::uint32_t p = std::uint32_t(random() % t.placements());
            for (bool whiteToMove : {true, false}) {
                const std::string failure = bitbase_oracle::checkEntry(t, p, whiteToMove, exitWon);
                ASSERT_EQ("", failure) << Retrograde::materialName(material);
                legal += t.legal(p, whiteToMove);
            }
        }
        EXPECT_GT(legal, 200000) << Retrograde::materialName(material);
    }
}

// Exact values of single positions (rook side white, pawn moving down).
TEST(EndgameBitbasesTest, RookVsPawnExactPositionsDeep) {
    const WinTable& t = rookVsPawn();
    struct Case {
        int rookKing, pawnKing, rook, pawn;
        bool rookSideToMove, won;
    } cases[] = {
        {C2, A1, H8, A2, true, true},    // Rh1 mates
        {C2, A1, H8, A2, false, false},  // the pawn side is stalemated
        {H8, G3, E4, F3, false, false},  // a well-known study turned round: the pawn side wins by c8=R
        {E1, H8, A1, A4, true, true},    // the rook takes the unguarded pawn
        {H8, B3, A4, B5, false, false},  // the king takes the unguarded rook
        {H8, B2, E8, C2, false, false},  // the pawn queens under its king's guard
    };
    for (const Case& c : cases) {
        const std::uint32_t p = bitbasegen::rookVsPawnPlacement(c.rookKing, c.pawnKing, c.rook, c.pawn);
        EXPECT_TRUE(t.legal(p, c.rookSideToMove)) << c.rookKing << " " << c.pawnKing << " " << c.rook << " " << c.pawn;
        EXPECT_EQ(c.won, t.won(p, c.rookSideToMove)) << c.rookKing << " " << c.pawnKing << " " << c.rook << " " << c.pawn;
    }

    // The rook's squares behind one index entry: 64 less the three occupied
    // less, with the rook side to move, the 14 that would check the king on
    // a8; the king in front of the pawn wins on all of them.
    const bitbasegen::RookSquareCount n = bitbasegen::countRookSquares(t, F2, A8, F5, false);
    EXPECT_EQ(47, n.legal);
    EXPECT_EQ(47, n.won);
    EXPECT_TRUE(EndgameBitbases::bit(EndgameBitbases::rookVsPawn, EndgameBitbases::rookVsPawnIndex(F2, A8, F5, false)));
    // Queening with the king beside the pawn: a minority of the rook's
    // squares win, so the bit is clear.
    const bitbasegen::RookSquareCount q = bitbasegen::countRookSquares(t, A1, F7, G2, true);
    EXPECT_EQ(61, q.legal);
    EXPECT_EQ(14, q.won);
}

}  // namespace
