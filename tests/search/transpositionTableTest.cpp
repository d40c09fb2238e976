#include <gtest/gtest.h>

#include <cstdint>

#include "search/transpositionTable.h"
#include "testPositions.h"

using namespace testing_support;

namespace {

using TT = TranspositionTable;

Move scored(int from, int to, int score) { return Move(from, to, EMPTY, score); }

// Key with the given slot index (low bits) and tag (high 32 bits).
U64 key(U64 tag, U64 index) { return (tag << 32) | index; }

TEST(TranspositionTableTest, EntryIsSixteenBytesAndSizesArePowersOfTwo) {
    EXPECT_EQ(16u, sizeof(TT::Entry));
    TT tt(4);
    EXPECT_EQ(16u, tt.size());
    tt.setSize(1);
    EXPECT_EQ(2u, tt.size());
    for (size_t i = 0; i < tt.size(); i++)
        EXPECT_EQ(TT::EMPTY_SLOT, tt.entryAt(i).bound);
}

// A two-slot bucket (32 bytes) must never straddle two cache lines: the
// table starts on a line boundary, also after a resize.
TEST(TranspositionTableTest, BucketsStartOnCacheLines) {
    for (int log2Size : {1, 4, 17, 20}) {
        TT tt(log2Size);
        EXPECT_EQ(0u, reinterpret_cast<std::uintptr_t>(&tt.entryAt(0)) % 64) << log2Size;
        tt.setSize(log2Size + 1);
        EXPECT_EQ(0u, reinterpret_cast<std::uintptr_t>(&tt.entryAt(0)) % 64) << log2Size + 1;
    }
}

TEST(TranspositionTableTest, StoreAndLookup) {
    TT tt(4);
    TT::Entry e;
    e.score = 77;
    e.depth = 5;
    tt.lookup(key(9, 2), e);
    EXPECT_EQ(TT::EMPTY_SLOT, e.bound);
    EXPECT_EQ(77, e.score);  // a miss writes only the bound
    EXPECT_EQ(5, e.depth);

    tt.store(key(9, 2), scored(E2, E4, 35), TT::EXACT, 3, -5, 12);
    tt.lookup(key(9, 2), e);
    EXPECT_EQ(TT::EXACT, e.bound);
    EXPECT_EQ(0, e.depth);  // negative depth stored as 0
    EXPECT_EQ(35, e.score);
    EXPECT_EQ(12, e.staticEval);
    EXPECT_EQ(Move(E2, E4, EMPTY), e.move());

    // The empty move keeps the stored move, the rest is overwritten.
    tt.store(key(9, 2), scored(0, 0, -10), TT::UPPER, 3, 16, -32767);
    tt.lookup(key(9, 2), e);
    EXPECT_EQ(Move(E2, E4, EMPTY), e.move());
    EXPECT_EQ(TT::UPPER, e.bound);
    EXPECT_EQ(-10, e.score);
    EXPECT_EQ(-32767, e.staticEval);
}

TEST(TranspositionTableTest, KeepRules) {
    struct Case {
        int oldBound, oldDepth, oldScore, newBound, newDepth, newScore;
        bool overwritten;
    };
    const Case cases[] = {
        {TT::EXACT, 40, 10, TT::EXACT, 32, 50, false},  // deeper exact stays
        {TT::EXACT, 40, 10, TT::EXACT, 40, 50, true},   // equal depth overwrites
        {TT::LOWER, 40, 10, TT::LOWER, 32, 50, true},   // shallower lower with higher score
        {TT::LOWER, 40, 10, TT::LOWER, 32, 10, false},
        {TT::LOWER, 40, 10, TT::LOWER, 32, 5, false},
        {TT::UPPER, 40, 10, TT::UPPER, 32, 5, true},
        {TT::UPPER, 40, 10, TT::UPPER, 32, 10, false},
        {TT::EXACT, 40, 10, TT::LOWER, 8, 0, true},     // a different bound always overwrites
        {TT::LOWER, 40, 10, TT::UPPER, 8, 50, true},
    };
    for (const Case& c : cases) {
        TT tt(4);
        tt.store(key(3, 6), scored(A2, A3, c.oldScore), c.oldBound, 0, c.oldDepth, 0);
        tt.store(key(3, 6), scored(B2, B3, c.newScore), c.newBound, 0, c.newDepth, 0);
        TT::Entry e;
        tt.lookup(key(3, 6), e);
        EXPECT_EQ(c.overwritten ? c.newScore : c.oldScore, e.score)
            << c.oldBound << " " << c.oldDepth << " " << c.newBound << " " << c.newDepth << " " << c.newScore;
    }
}

TEST(TranspositionTableTest, ReplacementOrder) {
    // Slots 4 (A, the key's own index) and 5 (B) form one bucket.
    struct Case {
        bool aCurrent, bCurrent;
        int aBound, bBound, aDepth, bDepth;
        int replaced;  // slot index
    };
    const Case cases[] = {
        {false, true, TT::EXACT, TT::EXACT, 80, 8, 4},  // only B is current: A goes
        {true, false, TT::EXACT, TT::EXACT, 8, 80, 5},
        {true, true, TT::LOWER, TT::EXACT, 80, 8, 4},   // only B exact: A goes
        {false, false, TT::EXACT, TT::UPPER, 8, 80, 5},
        {true, true, TT::LOWER, TT::LOWER, 8, 80, 4},   // the smaller depth goes
        {true, true, TT::LOWER, TT::LOWER, 80, 8, 5},
        {true, true, TT::EXACT, TT::EXACT, 40, 40, 5},  // equal: B goes
    };
    for (const Case& c : cases) {
        TT tt(4);
        tt.advanceGeneration();
        TT::Entry& a = tt.entryAt(4);
        TT::Entry& b = tt.entryAt(5);
        a.keyHigh = 1, a.bound = static_cast<std::uint8_t>(c.aBound), a.depth = static_cast<std::uint16_t>(c.aDepth);
        b.keyHigh = 2, b.bound = static_cast<std::uint8_t>(c.bBound), b.depth = static_cast<std::uint16_t>(c.bDepth);
        a.generation = c.aCurrent ? 1 : 0;
        b.generation = c.bCurrent ? 1 : 0;
        a.move16 = b.move16 = 99;
        tt.store(key(7, 4), scored(0, 0, 3), TT::UPPER, 0, 0, 0);
        const TT::Entry& victim = tt.entryAt(c.replaced);
        const TT::Entry& kept = tt.entryAt(c.replaced ^ 1);
        EXPECT_EQ(7u, victim.keyHigh);
        EXPECT_EQ(0, victim.move16);  // a victim always takes the move, the empty move as 0
        EXPECT_EQ(1, victim.generation);
        EXPECT_EQ(99, kept.move16);
    }
}

TEST(TranspositionTableTest, MateScoresAreNodeRelative) {
    TT tt(4);
    tt.store(key(5, 1), scored(A2, A3, 32000 - 10), TT::EXACT, 5, 8, 0);
    TT::Entry e;
    tt.lookup(key(5, 1), e);
    EXPECT_EQ(32000 - 5, e.score);
    EXPECT_EQ(32000 - 7, TT::scoreFromTable(e.score, 2));
    tt.store(key(5, 3), scored(A2, A3, -31000 - 20), TT::EXACT, 4, 8, 0);
    tt.lookup(key(5, 3), e);
    EXPECT_EQ(-31000 - 24, e.score);
    EXPECT_EQ(-31000 - 22, TT::scoreFromTable(e.score, 2));
    EXPECT_EQ(31000, TT::scoreFromTable(31000, 9));  // not a mate score
}

// Every score and ply: mate scores (beyond +-31000) move by the ply, the
// others stay, and reading back what was stored gives the score again.
TEST(TranspositionTableTest, MateScoreShiftsMatchTheirDefinition) {
    for (int ply = 0; ply <= 200; ply++) {
        for (int s = -32767; s <= 32767; s++) {
            const int shift = s > 31000 ? ply : s < -31000 ? -ply : 0;
            ASSERT_EQ(s + shift, TT::scoreToTable(s, ply)) << s << " " << ply;
            ASSERT_EQ(s - shift, TT::scoreFromTable(s, ply)) << s << " " << ply;
            if (s >= -32000 + ply && s <= 32000 - ply) {
                ASSERT_EQ(s, TT::scoreFromTable(TT::scoreToTable(s, ply), ply)) << s << " " << ply;
            }
        }
    }
}

TEST(TranspositionTableTest, GenerationWrapsAndLookupRefreshesIt) {
    TT tt(4);
    tt.store(key(5, 1), scored(A2, A3, 1), TT::EXACT, 0, 8, 0);
    for (int i = 0; i < 255; i++)
        tt.advanceGeneration();
    EXPECT_EQ(255, tt.currentGeneration());
    tt.advanceGeneration();
    EXPECT_EQ(0, tt.currentGeneration());
    tt.advanceGeneration();
    TT::Entry e;
    tt.lookup(key(5, 1), e);
    EXPECT_EQ(1, e.generation);
    const size_t slot = tt.entryAt(1).keyHigh == 5 ? 1 : 0;
    EXPECT_EQ(1, tt.entryAt(slot).generation);
    tt.markAllEmpty();
    EXPECT_EQ(TT::EMPTY_SLOT, tt.entryAt(slot).bound);
    EXPECT_EQ(1, tt.entryAt(slot).generation);
    EXPECT_EQ(5u, tt.entryAt(slot).keyHigh);
}

TEST(TranspositionTableTest, PrincipalVariationWalks) {
    TT tt(10);
    Position pos = TextIO::parseFen(startFen);
    EXPECT_EQ("", tt.pvText(pos));

    const char* line[] = {"e2e4", "e7e5", "g1f3", "b8c6"};
    const int bounds[] = {TT::EXACT, TT::EXACT, TT::LOWER, TT::UPPER};
    Position p = pos;
    for (int i = 0; i < 4; i++) {
        Move m = TextIO::parseUciMove(line[i]);
        tt.store(p.searchKey(), m, bounds[i], 0, 8, 0);
        UndoInfo undo;
        p.makeMove(m, undo);
    }
    EXPECT_EQ("e4 e5 >Nf3 <Nc6", tt.pvText(pos));
    std::vector<Move> pv;
    tt.collectPVMoves(pos, TextIO::parseUciMove("e2e4"), pv);
    EXPECT_EQ(4u, pv.size());

    // A stored move that is not legal ends the line before it.
    tt.store(p.searchKey(), Move(E1, E5, EMPTY, 0), TT::EXACT, 0, 8, 0);
    EXPECT_EQ("e4 e5 >Nf3 <Nc6", tt.pvText(pos));

    // A line that returns to an earlier position ends with the returning move.
    TT cyc(10);
    Position q = TextIO::parseFen(startFen);
    const char* shuffle[] = {"g1f3", "g8f6", "f3g1", "f6g8"};
    for (const char* t : shuffle) {
        Move m = TextIO::parseUciMove(t);
        cyc.store(q.searchKey(), m, TT::EXACT, 0, 8, 0);
        UndoInfo undo;
        q.makeMove(m, undo);
    }
    EXPECT_EQ("Nf3 Nf6 Ng1 Ng8 Nf3", cyc.pvText(pos));
    pv.clear();
    cyc.collectPVMoves(pos, TextIO::parseUciMove("g1f3"), pv);
    EXPECT_EQ(5u, pv.size());
}

}  // namespace
