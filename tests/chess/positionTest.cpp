/*
 * Exercises Position mainly by making and unmaking moves and comparing the outcome with recomputed
 * keys, worked-out counters or a saved copy. The usual order is to copy the position, call
 * makeMove with an UndoInfo, inspect the result, then call unmakeMove with the same move and
 * record, after which position and copy must be equal. Broad tests do this over generated
 * positions; small ones play a few chosen moves whose effect on rights, material and clocks can be
 * followed by hand.
 */
#include <gtest/gtest.h>

#include "chess/positionChecker.h"
#include "testPositions.h"
#include "splitMix64.h"

using namespace testing_support;

namespace {

Move uci(const char* text) { return TextIO::parseUciMove(text); }

TEST(PositionTest, ZobristTableMatchesItsGenerator) {
    // The generator advances this state on each call, so the keys must be compared in table order
    // from the first one.
    std::uint64_t state = zobristgen::SEED;
    for (int i = 0; i < zobristgen::KEY_COUNT; i++)
        ASSERT_EQ(zobristgen::next(state), Position::zobristRndKeys[i]) << i;
    // Compares each pair once. Two equal keys would make different features of a position
    // indistinguishable in the hash.
    for (int i = 0; i < zobristgen::KEY_COUNT; i++)
        for (int j = i + 1; j < zobristgen::KEY_COUNT; j++)
            ASSERT_NE(Position::zobristRndKeys[i], Position::zobristRndKeys[j]);
    // Ties the named keys to their places in the flat table, so a change of layout shows up even
    // if the numbers stay the same.
    EXPECT_EQ(Position::zobristRndKeys[832], Position::sideKey);
    EXPECT_EQ(Position::zobristRndKeys[958], Position::halfMoveKeys[100]);
}

TEST(PositionTest, EmptyPosition) {
    Position pos;
    // The hash of an empty board is not zero: empty squares have keys of their own, and so do the
    // states without castling rights and without an en passant square.
    U64 h = Position::sideKey ^ Position::castleKeys[0] ^ Position::enPassantKeys[0];
    for (int sq = 0; sq < 64; sq++)
        h ^= Position::pieceKeys[EMPTY][sq];
    EXPECT_EQ(h, pos.hash);
    EXPECT_EQ(-9900, pos.whiteMaterial);
    EXPECT_EQ(-9900, pos.blackMaterial);
    EXPECT_EQ(-1, pos.whiteKingSquare);
    EXPECT_EQ(-1, pos.blackKingSquare);
    EXPECT_EQ(1, pos.fullMoveNumber);
    EXPECT_TRUE(PositionChecker::isConsistent(pos));
}

// Every legal move of many positions, made and unmade, restores every field;
// the made position is consistent with a from-scratch recomputation.
TEST(PositionTest, MakeUnmakeRoundTripOverManyPositions) {
    int moves = 0;
    for (Position pos : randomPositions(1, 6, 80)) {
        const Position before = pos;
        // Generated once, before any move is made; the later moves fit only if each unmake really
        // brings the position back.
        MoveGen::MoveList list = MoveGen::legalMoves(pos);
        for (int i = 0; i < list.size; i++) {
            UndoInfo undo;
            pos.makeMove(list.moves[i], undo);
            ASSERT_EQ("", PositionChecker::firstInconsistency(pos)) << TextIO::toFen(before) << " " << TextIO::moveToUci(list.moves[i]);
            pos.unmakeMove(list.moves[i], undo);
            ASSERT_TRUE(pos == before) << TextIO::toFen(before) << " " << TextIO::moveToUci(list.moves[i]);
            moves++;
        }
    }
    // Guards against a pass that tested next to nothing because few positions or moves were
    // produced.
    EXPECT_GT(moves, 50000);
}

// The search makes pseudo-legal moves too, king captures among them (the
// legality filter tries them). For every one: the key foreseen before the
// move is the search key after it, at any clock, and unmaking restores every
// field. Positions in check are also taken with the other side to move, which
// can then capture the king.
TEST(PositionTest, SearchKeyAfterAndRoundTripOfPseudoLegalMoves) {
    std::vector<Position> positions;
    for (const Position& pos : randomPositions(2, 4, 80)) {
        positions.push_back(pos);
        if (MoveGen::isInCheck(pos)) {
            Position other = pos;
            // The square belonged to the side that was to move, so it is cleared before the turn
            // passes to the other one.
            other.setEnPassantSquare(-1);
            other.setWhiteMove(!pos.whiteToMove);
            positions.push_back(other);
        }
    }
    int moves = 0, kingCaptures = 0, lateClocks = 0;
    for (Position pos : positions) {
        MoveGen::MoveList list;
        MoveGen::pseudoLegalMoves(pos, list);
        // Appended to the same list, so a move may be tried twice, which does no harm here. Where
        // the king can be taken, the list holds that capture alone.
        MoveGen::checkEvasions(pos, list);
        const Position base = pos;
        // The clocks surround the points where the search key changes: a quiet move takes 79 to
        // 80, where the clock enters the key, and 99 to 100, whose key is shared by all higher
        // clocks such as 131. Captures and pawn moves go back to 0.
        for (int clock : {base.halfMoveClock, 79, 99, 130}) {
            pos.halfMoveClock = clock;
            const Position before = pos;
            for (int i = 0; i < list.size; i++) {
                const Move& m = list.moves[i];
                // Has to be taken before makeMove, as does the look at the target square below,
                // which still shows the piece about to be captured.
                const U64 foreseen = pos.searchKeyAfter(m);
                kingCaptures += pieceType(pos.board[m.to]) == 1;
                UndoInfo undo;
                pos.makeMove(m, undo);
                ASSERT_EQ(pos.searchKey(), foreseen) << TextIO::toFen(before) << " " << TextIO::moveToUci(m);
                lateClocks += pos.halfMoveClock >= 80;
                pos.unmakeMove(m, undo);
                ASSERT_TRUE(pos == before) << TextIO::toFen(before) << " " << TextIO::moveToUci(m);
                moves++;
            }
        }
        pos = base;
    }
    // These floors make sure that the rare cases, king captures and late clocks, really came up.
    EXPECT_GT(moves, 100000);
    EXPECT_GT(kingCaptures, 100);
    EXPECT_GT(lateClocks, 10000);
}

TEST(PositionTest, EnPassantSquareOnlyWithCapturingPawnBeside) {
    Position pos = TextIO::parseFen(startFen);
    UndoInfo u1, u2, u3, u4, u5;
    // No black pawn stands beside e4, so the double step sets no en passant square. Later f7f5
    // lands beside the white pawn on e5 and does set f6.
    pos.makeMove(uci("e2e4"), u1);
    EXPECT_EQ(-1, pos.enPassantSquare);
    pos.makeMove(uci("d7d5"), u2);
    pos.makeMove(uci("e4e5"), u3);
    pos.makeMove(uci("f7f5"), u4);
    EXPECT_EQ(F6, pos.enPassantSquare);
    EXPECT_EQ(PositionChecker::computeHash(pos), pos.hash);
    const Position before = pos;
    pos.makeMove(uci("e5f6"), u5);
    EXPECT_EQ(EMPTY, pos.board[F5]);
    // The pawn taken stood on f5, not on the target square f6, so the record holds EMPTY and
    // unmakeMove has to put the pawn back by itself.
    EXPECT_EQ(EMPTY, u5.capturedPiece);
    EXPECT_EQ(0, pos.halfMoveClock);
    pos.unmakeMove(uci("e5f6"), u5);
    EXPECT_EQ(BLACK_PAWN, pos.board[F5]);
    EXPECT_EQ(F6, pos.enPassantSquare);
    EXPECT_TRUE(pos == before);
}

TEST(PositionTest, CastlingAndCornerRookRights) {
    Position pos = TextIO::parseFen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 3 10");
    UndoInfo undo;
    const Position before = pos;
    pos.makeMove(uci("e1g1"), undo);
    EXPECT_EQ(WHITE_KING, pos.board[G1]);
    EXPECT_EQ(WHITE_ROOK, pos.board[F1]);
    EXPECT_EQ(EMPTY, pos.board[H1]);
    // Moving the king costs White both rights and leaves Black's alone. Castling is neither a
    // capture nor a pawn move, so the clock goes on from 3 to 4.
    EXPECT_EQ(CASTLE_BLACK_LONG | CASTLE_BLACK_SHORT, pos.castleRights);
    EXPECT_EQ(4, pos.halfMoveClock);
    pos.unmakeMove(uci("e1g1"), undo);
    EXPECT_TRUE(pos == before);

    struct Case { const char* move; int rightsLeft; };
    const Case cases[] = {
        {"h1h8", CASTLE_WHITE_LONG | CASTLE_BLACK_LONG},  // captures the h8 rook, leaves h1
        {"a1a2", CASTLE_WHITE_SHORT | CASTLE_BLACK_LONG | CASTLE_BLACK_SHORT},
        {"a1a8", CASTLE_WHITE_SHORT | CASTLE_BLACK_SHORT},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh copy, so nothing needs to be unmade.
        Position p = before;
        p.makeMove(uci(c.move), undo);
        EXPECT_EQ(c.rightsLeft, p.castleRights) << c.move;
    }
}

TEST(PositionTest, CapturePromotionUpdatesMaterial) {
    Position pos = TextIO::parseFen("3r3k/4P3/8/8/8/8/8/K7 w - - 0 1");
    const Position before = pos;
    UndoInfo undo;
    Move m = uci("e7d8q");
    pos.makeMove(m, undo);
    EXPECT_EQ(EMPTY, pos.board[E7]);
    EXPECT_EQ(WHITE_QUEEN, pos.board[D8]);
    // The pawn, worth 92, leaves the board and a queen worth 1244 arrives, so White's total rises
    // by 1152 while its pawn material falls by 92. Black loses the rook's 593.
    EXPECT_EQ(before.whitePawnMaterial - 92, pos.whitePawnMaterial);
    EXPECT_EQ(before.whiteMaterial + 1244 - 92, pos.whiteMaterial);
    EXPECT_EQ(before.blackMaterial - 593, pos.blackMaterial);
    pos.unmakeMove(m, undo);
    EXPECT_TRUE(pos == before);
}

TEST(PositionTest, CountersAndSearchKey) {
    Position pos = TextIO::parseFen(startFen);
    UndoInfo undo;
    pos.makeMove(uci("g1f3"), undo);
    // The move number goes up after Black's move only, while the half-move clock counts both sides
    // until a pawn move resets it.
    EXPECT_EQ(1, pos.fullMoveNumber);
    EXPECT_EQ(1, pos.halfMoveClock);
    pos.makeMove(uci("g8f6"), undo);
    EXPECT_EQ(2, pos.fullMoveNumber);
    pos.makeMove(uci("e2e4"), undo);
    EXPECT_EQ(0, pos.halfMoveClock);
    for (int clock : {0, 79, 80, 99, 100, 101, 500}) {
        pos.halfMoveClock = clock;
        // Below 80 the search key is the plain hash. From 80 on a key for the clock is mixed in,
        // and beyond 100 the index stays at 100, so 101 and 500 give the same key.
        U64 expected = clock < 80 ? pos.hash : pos.hash ^ Position::halfMoveKeys[clock < 100 ? clock : 100];
        EXPECT_EQ(expected, pos.searchKey()) << clock;
    }
}

TEST(PositionTest, PieceSquareSumsOfTwoKings) {
    Position pos = TextIO::parseFen("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
    EXPECT_EQ(0, pos.pstSumMG[WHITE_KING]);
    EXPECT_EQ(0, pos.pstSumMG[BLACK_KING]);
    for (int s = 0; s < 64; s++)
        EXPECT_EQ(PieceSquareTables::kingPstMG[63 - s], PieceSquareTables::pstMG[WHITE_KING][s]);
    EXPECT_EQ(PieceSquareTables::pstMG[WHITE_QUEEN], PieceSquareTables::pstEG[WHITE_QUEEN]);
    EXPECT_EQ(PieceSquareTables::pstMG[BLACK_ROOK], PieceSquareTables::pstEG[BLACK_ROOK]);
}

}  // namespace
