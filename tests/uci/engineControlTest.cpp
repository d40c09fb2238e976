// Engine control: defaults, table sizing from the Hash option, the new-game
// reset, loading a game, and the ponder move taken from the table.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#if defined(__linux__) && !defined(__arm__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#include <sys/resource.h>
// Address and thread sanitizers reserve large ranges of address space, which a cap on address
// space would collide with, so the memory test is built only where this macro is defined.
#define VELTRIN_CAN_LIMIT_MEMORY 1
#endif

#include "chess/textio.h"
#include "chess/util.h"
#include "uci/engineControl.h"

namespace {

// Looks at the bound alone, because emptying a table may leave old keys and generations in its
// slots.
bool allEmpty(const TranspositionTable& tt) {
    for (size_t i = 0; i < tt.size(); i++)
        if (tt.entryAt(i).bound != TranspositionTable::EMPTY_SLOT)
            return false;
    return true;
}

// Parsing here has no position to check against, so illegal moves pass through; the loadGame tests
// depend on that.
std::vector<Move> uciMoves(const std::string& text) {
    std::vector<std::string> words;
    splitWords(text, words);
    std::vector<Move> moves;
    for (const std::string& w : words)
        moves.push_back(TextIO::parseUciMove(w));
    return moves;
}

// Builds expected positions independently of the engine. An illegal move fails the running test
// but is still played, so the moves given here must be legal.
Position after(const std::string& fen, const std::string& moves) {
    Position pos = TextIO::parseFen(fen);
    for (const Move& m : uciMoves(moves)) {
        EXPECT_TRUE(MoveGen::isLegal(pos, m)) << TextIO::moveToUci(m);
        UndoInfo undo;
        pos.makeMove(m, undo);
    }
    return pos;
}

// The engine is constructed with the stream, so out has to be declared first: members are built in
// order and destroyed in reverse. Each test gets a fresh pair, so changed options do not carry
// over.
struct EngineControlTest : ::testing::Test {
    std::ostringstream out;
    EngineControl engine{out};
};

TEST_F(EngineControlTest, Defaults) {
    // 2^20 entries of 16 bytes are 16 MB, which agrees with the default of optHashMB below.
    EXPECT_EQ(engine.hashTable.size(), size_t(1) << 20);
    EXPECT_TRUE(allEmpty(engine.hashTable));
    EXPECT_EQ(engine.optHashMB, 16);
    EXPECT_FALSE(engine.optOwnBook);
    EXPECT_FALSE(engine.optAnalyseMode);
    EXPECT_TRUE(engine.optPonder);
    EXPECT_EQ(engine.optStrength, 1000);
    EXPECT_EQ(engine.newGameSeed, 0u);
    EXPECT_TRUE(engine.selfDetach);
    EXPECT_FALSE(engine.searchThread);
    EXPECT_FALSE(engine.activeSearch);
    EXPECT_EQ(engine.gameHashCount, 0);
    EXPECT_EQ(out.str(), "");
}

TEST_F(EngineControlTest, TableSizeFromHashOption) {
    // Sizes round down to a power of two: 3 MB holds 196608 entries, which gives 2^17 = 131072.
    // Zero and negative values end at the floor of 1024 entries. The last row repeats 1 MB so that
    // shrinking from a large table is covered too.
    const struct {
        int mb;
        size_t entries;
    } rows[] = {{0, 1024}, {-5, 1024}, {1, 1 << 16}, {3, 1 << 17}, {16, 1 << 20}, {100, 1 << 22}, {1, 1 << 16}};
    for (const auto& r : rows) {
        // A stored entry shows that every resize empties the table.
        engine.hashTable.store(12345, Move(12, 28, 0, 7), TranspositionTable::EXACT, 0, 8, 0);
        engine.optHashMB = r.mb;
        engine.resizeHashTable();
        EXPECT_EQ(engine.hashTable.size(), r.entries) << r.mb << " MB";
        EXPECT_TRUE(allEmpty(engine.hashTable)) << r.mb << " MB";
        EXPECT_EQ(engine.hashTable.currentGeneration(), 0);
    }
}

// The first size tried: the largest power of two of 16-byte entries within
// the option's megabytes, capped at the advertised maximum of 4096 MB and at
// what the address space can count.
TEST(EngineControlSizingTest, FirstTableSizeTried) {
    // 4096 MB is 2^32 bytes, or 2^28 entries of 16 bytes. A 32-bit size_t cannot hold that byte
    // count, so the limit there is one power lower.
    const int maxLog2 = sizeof(size_t) == 8 ? 28 : 27;
    const struct {
        int mb, log2;
    } rows[] = {{-2147483647 - 1, 10}, {-5, 10}, {0, 10}, {1, 16}, {2, 17}, {3, 17}, {16, 20}, {100, 22},
                {4095, 27}, {4096, maxLog2}, {4097, maxLog2}, {100000, maxLog2}, {2147483647, maxLog2}};
    for (const auto& r : rows)
        EXPECT_EQ(EngineControl::tableLog2ForHash(r.mb), r.log2) << r.mb << " MB";
}

#ifdef VELTRIN_CAN_LIMIT_MEMORY
// With the address space capped, a table that cannot be allocated is tried
// again at half the size until one fits.
TEST_F(EngineControlTest, TableTooBigForMemoryIsHalvedUntilItFits) {
    rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_AS, &saved), 0);
    long pages = 0;
    {
        // The first field of statm is the total virtual size of the process in pages, the quantity
        // RLIMIT_AS restricts.
        std::ifstream statm("/proc/self/statm");
        statm >> pages;
    }
    ASSERT_GT(pages, 0);
    const rlim_t inUse = rlim_t(pages) * 4096;
    rlimit capped = saved;
    // Only the soft limit is lowered, since an unprivileged process may raise it again up to the
    // unchanged hard limit. The cap leaves 300 MB beyond what is already mapped.
    capped.rlim_cur = inUse + (rlim_t(300) << 20);
    ASSERT_EQ(setrlimit(RLIMIT_AS, &capped), 0);
    engine.optHashMB = 4096;
    engine.resizeHashTable();
    // The old limit returns before any result is checked, so a failing expectation cannot leave
    // later tests under the cap.
    ASSERT_EQ(setrlimit(RLIMIT_AS, &saved), 0);

    const size_t entries = engine.hashTable.size();
    // 2^25 entries need 512 MB and cannot fit in the headroom, while 2^24 need 256 MB. The lower
    // bound is looser, as free address space may be fragmented.
    EXPECT_LT(entries, size_t(1) << 25);
    EXPECT_GE(entries, size_t(1) << 20);
    EXPECT_EQ(entries & (entries - 1), 0u);
    EXPECT_TRUE(allEmpty(engine.hashTable));
}
#endif

TEST_F(EngineControlTest, NewGameEmptiesTableAndDrawsSeed) {
    engine.optHashMB = 1;
    engine.resizeHashTable();
    engine.hashTable.advanceGeneration();
    engine.hashTable.store(999, Move(12, 28, 0, 7), TranspositionTable::EXACT, 0, 8, 0);
    engine.resetForNewGame();
    EXPECT_EQ(engine.hashTable.size(), size_t(1) << 16);
    EXPECT_TRUE(allEmpty(engine.hashTable));
    // Unlike a resize, which leaves the generation at 0, the new-game reset keeps the counter.
    EXPECT_EQ(engine.hashTable.currentGeneration(), 1);
    EXPECT_NE(engine.newGameSeed, 0u);
}

TEST_F(EngineControlTest, LoadGameRecordsKeysBeforeEachMove) {
    const Position start = TextIO::parseFen(startFen);
    engine.loadGame(start, uciMoves("e2e4 e7e5 g1f3"));
    EXPECT_EQ(engine.gameHashCount, 3);
    // The vector is 200 elements longer than the number of recorded keys, so gameHashCount, not
    // size(), tells how many are valid. The final position's key is not among them.
    ASSERT_EQ(engine.gameHashes.size(), 203u);
    EXPECT_EQ(engine.gameHashes[0], start.hash);
    EXPECT_EQ(engine.gameHashes[1], after(startFen, "e2e4").hash);
    EXPECT_EQ(engine.gameHashes[2], after(startFen, "e2e4 e7e5").hash);
    EXPECT_EQ(TextIO::toFen(engine.rootPosition), TextIO::toFen(after(startFen, "e2e4 e7e5 g1f3")));

    // A second load replaces the earlier history instead of appending to it.
    engine.loadGame(start, {});
    EXPECT_EQ(engine.gameHashCount, 0);
    EXPECT_EQ(engine.gameHashes.size(), 200u);
    EXPECT_EQ(TextIO::toFen(engine.rootPosition), startFen);
}

// A move that is not legal where it is played, and every move after it,
// are dropped; the position stays sound.
TEST_F(EngineControlTest, LoadGameStopsAtFirstIllegalMove) {
    // In the first row the second e2e4 is illegal, so d7d5 is dropped although Black could play it
    // there. The last two rows differ in the castling right: with it e1g1 is played and puts the
    // rook on f1, leaving h1h8 without a piece to move; without it nothing is played.
    const struct {
        const char* fen;
        const char* moves;
        int made;
        const char* root;  // moves that reach the expected root
    } rows[] = {
        {nullptr, "e2e4 e2e4 d7d5", 1, "e2e4"},
        {nullptr, "e2e4 e7e5 e1e2 e8e7 e2e1 e7e8 e1g1", 6, "e2e4 e7e5 e1e2 e8e7 e2e1 e7e8"},
        {nullptr, "e7e5 e2e4", 0, ""},
        {nullptr, "a1a8 e2e4", 0, ""},
        {nullptr, "g1f3 g8f6 f3g1 f6g8 h1h3", 4, "g1f3 g8f6 f3g1 f6g8"},
        {"8/4P3/8/8/8/8/k7/4K3 w - - 0 1", "e7e8n a2b2 e8d6", 3, "e7e8n a2b2 e8d6"},
        {"8/4P3/8/8/8/8/k7/4K3 w - - 0 1", "e7e8k a2b2", 0, ""},
        {"8/4P3/8/8/8/8/k7/4K3 w - - 0 1", "e7e6 a2b2", 0, ""},
        {"4k3/8/8/8/8/8/8/4K2R w K - 0 1", "e1g1 e8d8 h1h8", 2, "e1g1 e8d8"},
        {"4k3/8/8/8/8/8/8/4K2R w - - 0 1", "e1g1 e8d8", 0, ""},
    };
    // All rows share one engine, so each load must also clear what the previous row left behind.
    for (const auto& r : rows) {
        const std::string fen = r.fen ? r.fen : startFen;
        engine.loadGame(TextIO::parseFen(fen), uciMoves(r.moves));
        EXPECT_EQ(engine.gameHashCount, r.made) << r.moves;
        EXPECT_EQ(TextIO::toFen(engine.rootPosition), TextIO::toFen(after(fen, r.root))) << r.moves;
    }
}

TEST_F(EngineControlTest, PonderMoveComesFromTableWhenLegal) {
    const Position start = TextIO::parseFen(startFen);
    const Move e2e4 = TextIO::parseUciMove("e2e4");
    // The ponder move is the reply to the best move, so it is stored under the position after
    // e2e4. The table is keyed by searchKey(), whereas the game history holds hash.
    const U64 key = after(startFen, "e2e4").searchKey();

    EXPECT_TRUE(engine.ponderMoveFromTable(start, e2e4).isEmpty());  // nothing stored
    EXPECT_TRUE(engine.ponderMoveFromTable(start, Move()).isEmpty());

    engine.hashTable.store(key, TextIO::parseUciMove("e7e5"), TranspositionTable::EXACT, 0, 8, 0);
    EXPECT_EQ(TextIO::moveToUci(engine.ponderMoveFromTable(start, e2e4)), "e7e5");

    // A stored move that is illegal after the best move gives no ponder move.
    engine.hashTable.store(key, TextIO::parseUciMove("e2e4"), TranspositionTable::EXACT, 0, 16, 0);
    // The second store has depth 16 against 8, so it replaces the exact entry for the same key; a
    // shallower exact one would have left e7e5 in place.
    EXPECT_TRUE(engine.ponderMoveFromTable(start, e2e4).isEmpty());
}

}  // namespace
