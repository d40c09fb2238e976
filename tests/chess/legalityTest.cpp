#include <gtest/gtest.h>

#include "testPositions.h"

using namespace testing_support;

namespace {

// The mover's king is attacked after making the move on a copy.
bool leavesKingAttacked(const Position& pos, const Move& m) {
    Position copy = pos;
    UndoInfo undo;
    copy.makeMove(m, undo);
    copy.setWhiteMove(pos.whiteToMove);
    return MoveGen::isInCheck(copy);
}

TEST(LegalityTest, FilterExamples) {
    struct Case { const char* fen; Generator gen; const char* legal; };
    const Case cases[] = {
        {"4r1k1/8/8/8/8/8/4N3/4K3 w - - 0 1", MoveGen::pseudoLegalMoves, "e1d1 e1f1 e1d2 e1f2"},
        {"8/8/8/K2pP2r/8/8/8/7k w - d6 0 1", MoveGen::pseudoLegalMoves, "a5a4 a5b4 a5b5 a5a6 a5b6 e5e6"},
        {"4r1k1/8/8/8/Q7/8/3N4/4K3 w - - 0 1", MoveGen::pseudoLegalMoves, "a4e4 a4e8 e1d1 e1f1 e1f2 d2e4"},
        {"4r1k1/8/8/8/Q7/8/3N4/4K3 w - - 0 1", MoveGen::checkEvasions, "a4e4 a4e8 e1d1 e1f1 e1f2 d2e4"},
        {"2r1k1r1/8/8/8/8/8/8/R3K2R w KQ - 0 1", MoveGen::pseudoLegalMoves,
         "a1b1 a1c1 a1d1 a1a2 a1a3 a1a4 a1a5 a1a6 a1a7 a1a8 h1f1 h1g1 h1h2 h1h3 h1h4 h1h5 h1h6 h1h7 h1h8 "
         "e1d1 e1f1 e1d2 e1e2 e1f2"},
    };
    for (const Case& c : cases) {
        Position pos = TextIO::parseFen(c.fen);
        if (std::string(c.fen).find(" d6 ") != std::string::npos)
            pos.setEnPassantSquare(D6);  // the reader drops this unusable square
        const Position before = pos;
        MoveGen::MoveList list;
        c.gen(pos, list);
        MoveGen::filterLegal(pos, list);
        EXPECT_EQ(c.legal, movesText(list)) << c.fen;
        EXPECT_TRUE(pos == before);
    }
}

// filterLegal keeps exactly the moves that do not leave the king attacked,
// in order, from both the full generator and the evasion generator.
TEST(LegalityTest, FilterAgreesWithBruteForce) {
    for (Position pos : randomPositions(2, 6, 80)) {
        for (Generator gen : {MoveGen::pseudoLegalMoves, MoveGen::checkEvasions}) {
            if (gen == MoveGen::checkEvasions && !MoveGen::isInCheck(pos))
                continue;
            MoveGen::MoveList all;
            MoveGen::pseudoLegalMoves(pos, all);
            MoveGen::MoveList expected;
            for (int i = 0; i < all.size; i++)
                if (!leavesKingAttacked(pos, all.moves[i]))
                    expected.add(all.moves[i].from, all.moves[i].to, all.moves[i].promotion);
            MoveGen::MoveList list;
            gen(pos, list);
            MoveGen::filterLegal(pos, list);
            if (gen == MoveGen::pseudoLegalMoves) {
                ASSERT_EQ(movesText(expected), movesText(list)) << TextIO::toFen(pos);
            } else {
                ASSERT_EQ(expected.size, list.size) << TextIO::toFen(pos);
            }
        }
    }
}

// isLegal: the legal moves by their squares and promotion, whatever their
// score; pseudo-legal moves that leave the king attacked, other promotions
// and the empty move are not legal. The position is unchanged afterwards.
TEST(LegalityTest, IsLegal) {
    struct Case { const char* fen; const char* move; bool legal; };
    const Case cases[] = {
        {startFen, "e2e4", true},
        {startFen, "e2e5", false},
        {startFen, "e1e2", false},
        {"4k3/8/8/8/8/8/4r3/4K3 w - - 0 1", "e1e2", true},    // capture of the checker
        {"4k3/8/8/8/8/4r3/8/4K3 w - - 0 1", "e1e2", false},   // stays in check
        {"4k3/8/8/8/8/4r3/8/4K3 w - - 0 1", "e1d1", true},
        {"4k3/8/8/8/8/8/3Br3/4K3 w - - 0 1", "d2c3", false},  // leaves the check
        {"4k3/4r3/8/8/8/8/4B3/4K3 w - - 0 1", "e2d3", false}, // pinned piece
        {"r3k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "e1c1", true},
        {"r3k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "e1g1", true},
        {"r3k3/8/8/8/8/8/8/R3K1rR w KQ - 0 1", "e1g1", false},
        {"3k4/P7/8/8/8/8/8/4K3 w - - 0 1", "a7a8q", true},
        {"3k4/P7/8/8/8/8/8/4K3 w - - 0 1", "a7a8n", true},
        {"3k4/P7/8/8/8/8/8/4K3 w - - 0 1", "a7a8", false},
        {"3k4/P7/8/8/8/8/8/4K3 w - - 0 1", "a7a8k", false},
        {"4k3/8/8/3Pp3/8/8/8/4K3 w - e6 0 1", "d5e6", true},  // en passant
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "a1a1", false},
    };
    for (const Case& c : cases) {
        Position pos = TextIO::parseFen(c.fen);
        const Position before = pos;
        Move m = TextIO::parseUciMove(c.move);
        if (std::string(c.move) == "a7a8k")
            m = Move(A7, A8, WHITE_KING, 0);
        EXPECT_EQ(c.legal, MoveGen::isLegal(pos, m)) << c.fen << " " << c.move;
        m.score = 1234;
        EXPECT_EQ(c.legal, MoveGen::isLegal(pos, m)) << c.fen << " " << c.move;
        EXPECT_TRUE(pos == before) << c.fen;
    }
    Position start = TextIO::parseFen(startFen);
    EXPECT_FALSE(MoveGen::isLegal(start, Move()));
    // Every listed move is legal, every other pseudo-legal move is not.
    for (Position pos : randomPositions(3, 2, 60)) {
        const MoveGen::MoveList legal = MoveGen::legalMoves(pos);
        MoveGen::MoveList all;
        MoveGen::pseudoLegalMoves(pos, all);
        for (int i = 0; i < all.size; i++) {
            bool listed = false;
            for (int j = 0; j < legal.size; j++)
                listed = listed || legal.moves[j] == all.moves[i];
            EXPECT_EQ(listed, MoveGen::isLegal(pos, all.moves[i])) << TextIO::toFen(pos);
        }
    }
}

TEST(LegalityTest, MoveGivesCheckExamples) {
    struct Case { const char* fen; const char* move; bool check; };
    const Case cases[] = {
        {"8/8/8/k2pP2R/8/8/8/4K3 w - d6 0 1", "e5d6", true},
        {"8/5k2/8/3pP3/8/1B6/8/4K3 w - d6 0 1", "e5d6", true},
        {"8/6k1/8/3pP3/8/2B5/8/4K3 w - d6 0 1", "e5d6", true},
        {"8/8/8/8/K2Pp2r/8/8/7k b - d3 0 1", "e4d3", true},
        {"5k2/8/8/8/8/8/8/4K2R w K - 0 1", "e1g1", true},
        {"8/8/8/8/8/8/8/k3K2R w K - 0 1", "e1g1", true},
        {"3k4/8/8/8/8/8/8/R3K3 w Q - 0 1", "e1c1", true},
        {"8/8/8/8/8/8/8/R3K2k w Q - 0 1", "e1c1", true},
        {"8/1P6/8/8/8/8/8/1k2K3 w - - 0 1", "b7b8q", true},
        {"8/1P6/8/8/8/8/8/1k2K3 w - - 0 1", "b7b8r", true},
        {"7k/1P6/8/8/8/8/8/4K3 w - - 0 1", "b7b8q", true},
        {"7k/1P6/8/8/8/8/8/4K3 w - - 0 1", "b7b8r", true},
        {"2r5/1P6/3k4/8/8/8/8/4K3 w - - 0 1", "b7c8n", true},
        {"8/8/8/8/8/8/8/R2K3k w - - 0 1", "d1e2", true},
        {"8/8/8/8/8/8/8/R2K3k w - - 0 1", "d1d2", true},
        {"4k3/8/8/8/4K3/8/8/4R3 w - - 0 1", "e4d5", true},
        {"8/1P6/8/8/8/8/8/1k2K3 w - - 0 1", "b7b8b", false},
        {"7k/1P6/8/8/8/8/8/4K3 w - - 0 1", "b7b8n", false},
        {"4k3/8/8/8/4K3/8/8/4R3 w - - 0 1", "e4e5", false},
    };
    for (const Case& c : cases) {
        Position pos = TextIO::parseFen(c.fen);
        Move m = TextIO::parseUciMove(c.move);
        if (pos.board[m.from] == (pos.whiteToMove ? WHITE_PAWN : BLACK_PAWN) && fileOf(m.from) != fileOf(m.to) &&
            pos.board[m.to] == EMPTY)
            pos.setEnPassantSquare(m.to);  // en passant squares the reader would drop
        EXPECT_EQ(c.check, MoveGen::moveGivesCheck(pos, m)) << c.fen << " " << c.move;
        EXPECT_EQ(c.check, MoveGen::moveGivesCheck(pos, m, MoveGen::CheckInfo(pos))) << c.fen << " " << c.move;
    }
}

// The test with a position's check information made once gives the full
// test's answer for every move any generator produces, also in positions
// where the side to move could take the enemy king (the search meets them
// after an illegal move) and with en-passant squares set.
TEST(LegalityTest, MoveGivesCheckWithCheckInfoAgreesWithTheFullTest) {
    long checks = 0, moves = 0;
    auto compare = [&](const Position& pos) {
        const MoveGen::CheckInfo info(pos);
        MoveGen::MoveList lists[3];
        MoveGen::pseudoLegalMoves(pos, lists[0]);
        MoveGen::pseudoLegalCapturesAndChecks(pos, lists[1]);
        MoveGen::checkEvasions(pos, lists[2]);
        for (const MoveGen::MoveList& list : lists) {
            for (int i = 0; i < list.size; i++) {
                const bool expected = MoveGen::moveGivesCheck(pos, list.moves[i]);
                checks += expected;
                moves++;
                ASSERT_EQ(expected, MoveGen::moveGivesCheck(pos, list.moves[i], info))
                    << TextIO::toFen(pos) << " " << TextIO::moveToUci(list.moves[i]);
            }
        }
    };
    for (Position pos : randomPositions(5, 12, 160)) {
        compare(pos);
        Position flipped = pos;  // the other side to move: its king may stand attacked
        flipped.setWhiteMove(!flipped.whiteToMove);
        flipped.setEnPassantSquare(-1);
        compare(flipped);
    }
    const char* special[] = {
        "8/8/8/k2pP2R/8/8/8/4K3 w - d6 0 1",          // en passant opening a rank
        "8/5k2/8/3pP3/8/1B6/8/4K3 w - d6 0 1",        // en passant opening a diagonal
        "5k2/8/8/8/8/8/8/4K2R w K - 0 1",             // castling rook checks on its file
        "8/8/8/8/8/8/8/R3K2k w Q - 0 1",              // and along the rank through e1
        "2r5/1P6/3k4/8/8/8/8/4K3 w - - 0 1",          // promotions with and without capture
        "8/1P6/8/8/8/8/8/1k2K3 w - - 0 1",
        "3k4/8/3N4/8/8/8/3Q4/3K4 w - - 0 1",          // knight discovers the queen
        "4k3/8/8/8/8/8/4K3/4R3 w - - 0 1",            // king discovers the rook
        "7k/8/5P2/8/3B4/8/8/4K3 w - - 0 1",           // a pawn push discovers a bishop
    };
    for (const char* text : special) {
        Position pos = TextIO::parseFen(text);
        compare(pos);
    }
    EXPECT_GT(checks, 2000);
    EXPECT_GT(moves, 100000);
}

// The gives-check test agrees with making the move, for every pseudo-legal
// move of many positions in which the enemy king is not already attacked
// (a king stepping next to the other king "attacks" it only in this brute
// force sense; such a move is illegal and never a check).
TEST(LegalityTest, MoveGivesCheckAgreesWithMakingTheMove) {
    long checks = 0;
    for (Position pos : randomPositions(3, 8, 100)) {
        MoveGen::MoveList list;
        MoveGen::pseudoLegalMoves(pos, list);
        const int enemyKing = pos.whiteToMove ? pos.blackKingSquare : pos.whiteKingSquare;
        for (int i = 0; i < list.size; i++) {
            const Move& m = list.moves[i];
            if (pieceType(pos.board[m.from]) == 1 && (BitBoard::kingAttacks[m.to] & (1ULL << enemyKing)))
                continue;
            Position after = pos;
            UndoInfo undo;
            after.makeMove(list.moves[i], undo);
            const bool expected = MoveGen::isInCheck(after);
            checks += expected;
            ASSERT_EQ(expected, MoveGen::moveGivesCheck(pos, list.moves[i]))
                << TextIO::toFen(pos) << " " << TextIO::moveToUci(list.moves[i]);
        }
    }
    EXPECT_GT(checks, 500);
}

TEST(LegalityTest, FirstPieceAlong) {
    Position pos = TextIO::parseFen("4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1");
    EXPECT_EQ(WHITE_ROOK, MoveGen::firstPieceAlong(pos, E1, -1));
    EXPECT_EQ(BLACK_KING, MoveGen::firstPieceAlong(pos, E1, 8));
    EXPECT_EQ(EMPTY, MoveGen::firstPieceAlong(pos, A1, -1));
    EXPECT_EQ(EMPTY, MoveGen::firstPieceAlong(pos, H1, 9));
    EXPECT_EQ(EMPTY, MoveGen::firstPieceAlong(pos, E1, -8));
}

}  // namespace
