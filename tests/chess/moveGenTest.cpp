/*
 * Pins down what the four move generators append to a MoveList: which moves, in which order, and
 * what happens when the list is not empty or has little room. Positions come from FEN text or are
 * built by hand, a generator fills the list, and the result is compared as text or move by move.
 * Generators are passed around as values, so one loop can put the same demand on all four. Their
 * output is pseudo-legal, so some expected moves would leave the king attacked.
 */
#include <gtest/gtest.h>

#include "testPositions.h"

using namespace testing_support;

namespace {

// Short names that let the tables and loops below take a generator as plain data.
const Generator pseudo = MoveGen::pseudoLegalMoves;
const Generator evasions = MoveGen::checkEvasions;
const Generator captures = MoveGen::pseudoLegalCaptures;
const Generator capturesAndChecks = MoveGen::pseudoLegalCapturesAndChecks;

// The last field has a default, so rows that need no en passant square simply leave it out.
struct OrderCase {
    const char* fen;
    Generator gen;
    const char* moves;  // exact emission order
    int enPassant = -1; // set after reading (the reader drops a square no legal move uses)
};

// The emission order of every generator is a contract.
TEST(MoveGenTest, EmissionOrder) {
    // The rows that share a position show how the generators differ. Both capture generators emit
    // queen and knight promotions but no rook or bishop ones, and capturesAndChecks puts the
    // pushes to the last rank after the pawn captures instead of before them. Evasions still hold
    // illegal moves: with a rook on e8 checking down the open file, e1e2 is listed although the
    // king stays on that file. In the same way b2c3 counts among the discovering king moves while
    // still blocking the a1-h8 diagonal.
    const OrderCase cases[] = {
        {startFen, pseudo,
         "b1a3 b1c3 g1f3 g1h3 a2a3 b2b3 c2c3 d2d3 e2e3 f2f3 g2g3 h2h3 a2a4 b2b4 c2c4 d2d4 e2e4 f2f4 g2g4 h2h4"},
        {"1n2k3/P1P4P/8/3pP3/8/8/1p1p2p1/R3K1N1 w Q d6 0 1", pseudo,
         "a1b1 a1c1 a1d1 a1a2 a1a3 a1a4 a1a5 a1a6 e1d1 e1f1 e1d2 e1e2 e1f2 g1e2 g1f3 g1h3 a7a8q a7a8n a7a8r "
         "a7a8b c7c8q c7c8n c7c8r c7c8b h7h8q h7h8n h7h8r h7h8b e5e6 c7b8q c7b8n c7b8r c7b8b e5d6 a7b8q a7b8n "
         "a7b8r a7b8b", D6},
        {"1n2k3/P1P4P/8/3pP3/8/8/1p1p2p1/R3K1N1 w Q d6 0 1", evasions, "e1d1 e1f1 e1d2 e1e2 e1f2 e5d6", D6},
        {"1n2k3/P1P4P/8/3pP3/8/8/1p1p2p1/R3K1N1 w Q d6 0 1", captures,
         "e1d2 a7a8q a7a8n c7c8q c7c8n h7h8q h7h8n c7b8q c7b8n e5d6 a7b8q a7b8n", D6},
        {"1n2k3/P1P4P/8/3pP3/8/8/1p1p2p1/R3K1N1 w Q d6 0 1", capturesAndChecks,
         "e1d2 c7b8q c7b8n e5d6 a7b8q a7b8n a7a8q a7a8n c7c8q c7c8n h7h8q h7h8n", D6},
        {"4r1k1/8/8/8/Q7/8/3N4/4K3 w - - 0 1", evasions, "a4e4 a4e8 e1d1 e1f1 e1e2 e1f2 d2e4"},
        {"4r1k1/8/8/8/Q7/8/3NP3/4K3 w - - 0 1", evasions, "e1d1 e1f1 e1f2"},
        {"4r1k1/8/8/8/8/3n4/8/R3K2R w KQ - 0 1", evasions, "e1d1 e1f1 e1d2 e1e2 e1f2"},  // double check
        {"4k3/8/8/8/4N3/8/8/4RK2 w - - 0 1", capturesAndChecks,
         "e4d2 e4f2 e4c3 e4g3 e4c5 e4g5 e4d6 e4f6"},
        {"2N1k3/8/8/8/4N3/8/8/4RK2 w - - 0 1", capturesAndChecks,
         "e4d2 e4f2 e4c3 e4g3 e4c5 e4g5 e4d6 e4f6 c8b6 c8d6 c8a7 c8e7"},
        {"7k/8/8/8/8/8/1K6/B7 w - - 0 1", capturesAndChecks, "b2b1 b2c1 b2a2 b2c2 b2a3 b2b3 b2c3"},
        {"7k/8/8/8/8/8/1P6/B3K3 w - - 0 1", capturesAndChecks, "b2b3 b2b4"},
        {"8/8/8/3k4/8/8/2P1P3/5K2 w - - 0 1", capturesAndChecks, "c2c4 e2e4"},
        {"8/8/8/8/3k4/8/2P1P3/5K2 w - - 0 1", capturesAndChecks, "c2c3 e2e3"},
        {"8/8/3k4/8/8/8/2P1P3/5K2 w - - 0 1", capturesAndChecks, ""},
    };
    for (const OrderCase& c : cases) {
        Position pos = TextIO::parseFen(c.fen);
        // Has to follow parseFen, which would otherwise drop the square again; -1 leaves the
        // position as it was read.
        if (c.enPassant >= 0)
            pos.setEnPassantSquare(c.enPassant);
        MoveGen::MoveList list;
        c.gen(pos, list);
        EXPECT_EQ(c.moves, movesText(list)) << c.fen;
    }
}

// A position where the side to move can take the enemy king: every generator
// leaves exactly that capture, whatever the list held before.
TEST(MoveGenTest, KingCaptureRuleReplacesTheList) {
    // Black is to move and the pawn on d2 attacks the king on e1. The same side also has ordinary
    // captures, d2 takes c1 and d4 takes e3 en passant, so a generator that merely added the king
    // capture would leave more than one move.
    Position pos;
    // Not readable from FEN ("King capture possible"), so set up by hand.
    const int pieces[][2] = {{B8, BLACK_KNIGHT}, {E8, BLACK_KING}, {A7, WHITE_PAWN}, {C7, WHITE_PAWN},
                             {H7, WHITE_PAWN}, {D4, BLACK_PAWN}, {E4, WHITE_PAWN}, {B2, BLACK_PAWN},
                             {D2, BLACK_PAWN}, {G2, BLACK_PAWN}, {A1, WHITE_ROOK}, {C1, WHITE_KNIGHT},
                             {E1, WHITE_KING}, {H1, WHITE_ROOK}};
    for (const auto& p : pieces)
        pos.setPiece(p[0], p[1]);
    pos.setWhiteMove(false);
    pos.setCastleRights(CASTLE_WHITE_SHORT);
    pos.setEnPassantSquare(E3);
    for (Generator gen : {pseudo, evasions, captures, capturesAndChecks}) {
        MoveGen::MoveList list;
        // Two moves put in beforehand: a final size of 1 proves that they were removed too, not
        // just that nothing else was added.
        list.add(A1, A2, EMPTY);
        list.add(A1, A3, EMPTY);
        gen(pos, list);
        ASSERT_EQ(1, list.size);
        // The pawn reaches the last rank here, yet the capture appears once and with no promotion
        // piece, unlike ordinary captures on that rank.
        EXPECT_EQ(Move(D2, E1, EMPTY), list.moves[0]);
        EXPECT_EQ(EMPTY, list.moves[0].promotion);
    }
}

TEST(MoveGenTest, AppendsAfterExistingMoves) {
    Position pos = TextIO::parseFen(startFen);
    MoveGen::MoveList list;
    // Five fillers plus the 20 moves of the starting position make 25, and the first generated
    // move lands at index 5.
    for (int i = 0; i < 5; i++)
        list.add(A1, H8, EMPTY);
    MoveGen::pseudoLegalMoves(pos, list);
    EXPECT_EQ(25, list.size);
    EXPECT_EQ(Move(B1, A3, EMPTY), list.moves[5]);
}

TEST(MoveGenTest, Castling) {
    // The generator looks at the king's own square and the one it crosses, not at its destination.
    // With a rook on g8, g1 is attacked but e1g1 is still emitted and left to the legality filter;
    // with a rook on f8, f1 is attacked and only e1c1 remains. An attack on b1 does not matter, as
    // only the rook passes there. Short castling comes before long.
    struct Case { const char* fen; const char* castles; };
    const Case cases[] = {
        {"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "e1g1 e1c1"},
        {"4k3/8/8/8/8/8/8/4K2R w KQ - 0 1", "e1g1"},              // rook missing from a1
        {"4k3/8/8/8/8/8/6n1/R3K2R w KQ - 0 1", ""},                // e1 attacked (check)
        {"4k3/8/8/8/8/8/4n3/R3K2R w KQ - 0 1", "e1g1 e1c1"},       // only c1 and g1 attacked
        {"4k3/8/8/8/8/8/8/R3K2R w - - 0 1", ""},
        {"1r2k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "e1g1 e1c1"},        // b1 attacked only
        {"2r1k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "e1g1 e1c1"},        // c1 attacked only
        {"3rk3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "e1g1"},              // d1 attacked
        {"4kr2/8/8/8/8/8/8/R3K2R w KQ - 0 1", "e1c1"},              // f1 attacked
        {"4k1r1/8/8/8/8/8/8/R3K2R w KQ - 0 1", "e1g1 e1c1"},        // g1 attacked: filtered later
        {"r3k2r/8/8/8/8/8/8/4K3 b kq - 0 1", "e8g8 e8c8"},
        {"4k3/8/8/8/8/8/8/R2K3R w KQ - 0 1", ""},                   // king not on e1
    };
    for (const Case& c : cases) {
        Position pos = TextIO::parseFen(c.fen);
        MoveGen::MoveList list;
        MoveGen::pseudoLegalMoves(pos, list);
        std::string castles;
        for (int i = 0; i < list.size; i++) {
            const Move& m = list.moves[i];
            // A king moves two squares along the rank only when castling, so this distance picks
            // the castling moves out of the full list.
            if (pos.board[m.from] == (pos.whiteToMove ? WHITE_KING : BLACK_KING) && (m.to == m.from + 2 || m.to == m.from - 2))
            {
                if (!castles.empty())
                    castles += ' ';
                castles += TextIO::moveToUci(m);
            }
        }
        EXPECT_EQ(c.castles, castles) << c.fen;
    }
}

TEST(MoveGenTest, EnPassantIsACaptureTargetOfEveryGenerator) {
    const char* fen = "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1";
    // White is not in check here, and still checkEvasions must emit the en passant capture.
    for (Generator gen : {pseudo, evasions, captures, capturesAndChecks})
        EXPECT_NE(std::string::npos, generated(fen, gen).find("e5d6"));
}

// Generators append without being told the room left; a list that fills up
// keeps its first CAPACITY moves and nothing is written past it.
TEST(MoveGenTest, ListNeverOverflows) {
    // The sentinels follow the list in memory, so a write running past its end would change them.
    struct Guarded {
        MoveGen::MoveList list;
        Move sentinel[8];
    } g;
    for (Move& m : g.sentinel)
        m = Move(1, 2, 3, 4);
    // Leaves room for 6 of the 20 opening moves: the list must stop at CAPACITY, with b1a3 as the
    // first one kept, at index CAPACITY - 6.
    for (int i = 0; i < MoveGen::MoveList::CAPACITY - 6; i++)
        g.list.add(A1, H8, EMPTY);
    Position pos = TextIO::parseFen(startFen);
    MoveGen::pseudoLegalMoves(pos, g.list);
    EXPECT_EQ(MoveGen::MoveList::CAPACITY, g.list.size);
    EXPECT_EQ(Move(B1, A3, EMPTY), g.list.moves[MoveGen::MoveList::CAPACITY - 6]);
    for (const Move& m : g.sentinel)
        EXPECT_EQ(Move(1, 2, 3, 4), m);
    // A crowded position of promoted queens stays within the list too.
    Position crowded = TextIO::parseFen("krQQ2Q1/pp2QQ2/1Q5Q/Q2Q4/Q6Q/2Q3QQ/5Q2/1Q5K w - - 0 1");
    MoveGen::MoveList list;
    MoveGen::pseudoLegalMoves(crowded, list);
    // An exact count, so dropping even a single move would fail as well.
    EXPECT_EQ(213, list.size);
}

// A generator called on a nearly full list keeps exactly the first moves it
// would emit into an empty one, whatever the room left.
TEST(MoveGenTest, NearlyFullListKeepsTheFirstMoves) {
    const char* fens[] = {
        "krQQ2Q1/pp2QQ2/1Q5Q/Q2Q4/Q6Q/2Q3QQ/5Q2/1Q5K w - - 0 1",
        "1n2k3/P1P4P/8/3pP3/8/8/1p1p2p1/R3K1N1 w Q d6 0 1",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "4r1k1/8/8/8/Q7/8/3N4/4K3 w - - 0 1",
    };
    for (const char* fen : fens) {
        const Position pos = TextIO::parseFen(fen);
        for (Generator gen : {pseudo, evasions, captures, capturesAndChecks}) {
            // Output into an empty list is the reference for the runs with little room.
            MoveGen::MoveList fresh;
            gen(pos, fresh);
            // Goes through both outcomes. With room 0 nothing may be added; with room 80 the
            // crowded position keeps 80 of its 213 pseudo-legal moves, while a shorter list fits
            // entirely.
            for (int room = 0; room <= 80; room++) {
                MoveGen::MoveList list;
                for (int i = 0; i < MoveGen::MoveList::CAPACITY - room; i++)
                    list.add(A1, H8, EMPTY);
                gen(pos, list);
                // The smaller of the two numbers: moves past the room are dropped, and unused room
                // stays unused.
                const int kept = fresh.size < room ? fresh.size : room;
                ASSERT_EQ(MoveGen::MoveList::CAPACITY - room + kept, list.size) << fen << " room " << room;
                for (int i = 0; i < kept; i++)
                    ASSERT_EQ(fresh.moves[i], list.moves[MoveGen::MoveList::CAPACITY - room + i]) << fen << " room " << room;
            }
        }
    }
}

}  // namespace
