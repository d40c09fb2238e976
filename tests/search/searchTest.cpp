#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "chess/util.h"
#include "searchTestSupport.h"

using namespace testing_support;

namespace {

// Records what the search reports.
struct RecordingListener : Search::Listener {
    std::vector<int> depths;
    int lastScore = 0;
    bool lastMate = false;
    int pvCount = 0;
    int statsCount = 0;
    std::vector<Move> lastPv;
    void reportDepth(int depth) override { depths.push_back(depth); }
    void reportCurrentMove(const Move&, int) override {}
    void reportPV(int, int score, int, std::int64_t, int, bool isMate, bool, bool, const std::vector<Move>& pv) override {
        lastScore = score;
        lastMate = isMate;
        lastPv = pv;
        pvCount++;
    }
    void reportStats(std::int64_t, int, int) override { statsCount++; }
};

struct Fixture {
    Position pos;
    std::vector<U64> keys = std::vector<U64>(Search::MAX_PLY);
    TranspositionTable tt{16};
    std::unique_ptr<Search> search;
    explicit Fixture(const std::string& fen) : pos(TextIO::parseFen(fen)) {
        search = std::make_unique<Search>(pos, keys, 0, tt);
    }
};

int seeOf(const char* fen, const char* move, int enPassant = -1) {
    Fixture f(fen);
    if (enPassant >= 0)
        f.search->position.setEnPassantSquare(enPassant);
    const Position before = f.search->position;
    const int v = f.search->staticExchange(TextIO::parseUciMove(move));
    EXPECT_TRUE(f.search->position == before) << fen << " " << move;
    return v;
}

TEST(SearchTest, StaticExchangeExamples) {
    struct Case { const char* fen; const char* move; int value; int ep; };
    const Case cases[] = {
        {"4k3/8/3p4/4n3/3P4/8/8/4K3 w - - 0 1", "d4e5", 293, -1},        // pawn takes defended knight
        {"4k3/8/3p4/4p3/8/8/8/4KQ2 w - - 0 1", "f1f5", 0, -1},            // quiet move, no victim
        {"4k3/8/5p2/4p3/8/8/8/4K2Q w - - 0 1", "h1e4", 0, -1},
        {"4k3/8/3p4/4p3/8/8/4Q3/4K3 w - - 0 1", "e2e5", -1152, -1},       // queen takes defended pawn
        {"8/8/8/3p4/4p3/4K3/8/7k w - - 0 1", "e3e4", -9808, -1},          // king takes defended pawn
        {"4k3/8/8/4p3/8/8/8/4K3 w - - 0 1", "e1e2", 0, -1},
        {"4k3/4r3/4r3/8/8/4R3/4R3/4K3 w - - 0 1", "e3e6", 593, -1},       // x-ray: rooks behind rooks
        {"3qk3/4r3/8/8/8/8/4R3/4K3 w - - 0 1", "e2e7", 0, -1},            // rook for rook
        {"4k3/4p3/8/8/8/8/4K3/4R3 w - - 0 1", "e1e8", 9900, -1},          // onto the king
        {"4k3/8/8/3pP3/8/8/8/4K3 w - - 0 1", "e5d6", 92, D6},             // en passant
        {"4k3/8/8/3pP3/8/8/3r4/4K3 w - - 0 1", "e5d6", 0, D6},            // the lifted pawn opens the file
        {"4k3/8/8/3pP3/2N5/8/8/4K3 w - - 0 1", "c4d6", 92, D6},           // a knight onto the en-passant square
        {"3r3k/4P3/8/8/8/8/8/3RK3 w - - 0 1", "e7d8q", 593, -1},          // promotes, recaptured as a pawn
        {"4k3/8/8/3p4/8/5N2/8/4K3 w - - 0 1", "f3d4", 0, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.value, seeOf(c.fen, c.move, c.ep)) << c.fen << " " << c.move;
}

// The least valuable attacker of side white on to within occupied (its square
// bit and value), the lowest square among equals; 0 when there is none.
U64 cheapestAttacker(const Position& pos, int to, U64 occupied, bool white, int& value) {
    const U64 diagonal = BitBoard::bishopAttacks(to, occupied), straight = BitBoard::rookAttacks(to, occupied);
    const U64 sets[] = {white ? BitBoard::blackPawnAttacks[to] : BitBoard::whitePawnAttacks[to],
                        BitBoard::knightAttacks[to], diagonal, straight, diagonal | straight, BitBoard::kingAttacks[to]};
    const int pieces[] = {WHITE_PAWN, WHITE_KNIGHT, WHITE_BISHOP, WHITE_ROOK, WHITE_QUEEN, WHITE_KING};
    for (int k = 0; k < 6; k++) {
        const int piece = white ? pieces[k] : pieces[k] + (BLACK_PAWN - WHITE_PAWN);
        const U64 b = sets[k] & pos.pieceBits[piece] & occupied;
        if (b) {
            value = pieceValue[piece];
            return b & (0 - b);
        }
    }
    return 0;
}

// What side white gains at best by capturing the piece worth onSquare on to,
// or by not capturing; a king taken ends the exchange.
int bestCaptureGain(const Position& pos, int to, U64 occupied, bool white, int onSquare) {
    int value = 0;
    const U64 attacker = cheapestAttacker(pos, to, occupied, white, value);
    if (!attacker)
        return 0;
    const int reply = onSquare == pieceValue[WHITE_KING] ? 0 : bestCaptureGain(pos, to, occupied & ~attacker, !white, value);
    return std::max(0, onSquare - reply);
}

// The exchange value written as a recursion over the replies: the oracle
// for the search's sequence-based version.
int referenceExchange(const Position& pos, const Move& m) {
    const int mover = pos.board[m.from];
    U64 occupied = (pos.whiteBits | pos.blackBits) & ~(1ULL << m.from);
    int first = pieceValue[pos.board[m.to]];
    if (m.to == pos.enPassantSquare) {
        first = pieceValue[WHITE_PAWN];
        if (mover == WHITE_PAWN || mover == BLACK_PAWN)
            occupied &= ~(1ULL << (mover == WHITE_PAWN ? m.to - 8 : m.to + 8));
    } else if (first == pieceValue[WHITE_KING]) {
        return first;
    }
    occupied |= 1ULL << m.to;
    return first - bestCaptureGain(pos, m.to, occupied, !isWhitePiece(mover), pieceValue[mover]);
}

// Every pseudo-legal move of positions from random play, quiet ones too:
// the value matches the oracle and the sign-only answer its sign.
TEST(SearchTest, StaticExchangeMatchesReference) {
    Fixture f(startFen);
    int captures = 0;
    for (const Position& pos : randomPositions(7, 6, 120)) {
        f.search->position = pos;
        MoveGen::MoveList list;
        MoveGen::pseudoLegalMoves(pos, list);
        for (int i = 0; i < list.size; i++) {
            const Move& m = list.moves[i];
            const int expected = referenceExchange(pos, m);
            const int sign = (expected > 0) - (expected < 0);
            ASSERT_EQ(expected, f.search->staticExchange(m)) << TextIO::toFen(pos) << " " << TextIO::moveToUci(m);
            ASSERT_EQ(sign, f.search->staticExchangeSign(m)) << TextIO::toFen(pos) << " " << TextIO::moveToUci(m);
            captures += pos.board[m.to] != EMPTY;
        }
    }
    EXPECT_GT(captures, 2000);
}

TEST(SearchTest, MoveScoresAndKillers) {
    Fixture f("4k3/8/8/3q4/8/2N5/4P3/4K3 w - - 0 1");
    MoveGen::MoveList list = MoveGen::legalMoves(f.search->position);
    f.search->killerMoves[3].first = Search::compactKiller(TextIO::parseUciMove("e2e3"));
    f.search->killerMoves[1].second = Search::compactKiller(TextIO::parseUciMove("e2e4"));
    f.search->assignMoveScores(list, 3, 0);
    for (int i = 0; i < list.size; i++) {
        const std::string t = TextIO::moveToUci(list.moves[i]);
        if (t == "c3d5") {
            EXPECT_EQ((32 - 2 + 100) * 100, list.moves[i].score);
        }
        if (t == "e2e3") {
            EXPECT_EQ(54, list.moves[i].score);
        }
        if (t == "e2e4") {
            EXPECT_EQ(51, list.moves[i].score);
        }
        if (t == "e1d1") {
            EXPECT_EQ(0, list.moves[i].score);
        }
    }
    // Signed 16-bit widening: a black queen promotion compacts to a negative value.
    EXPECT_LT(Search::compactKiller(Move(B2, B1, BLACK_QUEEN)), 0);
    // start == size changes nothing.
    MoveGen::MoveList copy = list;
    f.search->assignMoveScores(list, 3, list.size);
    for (int i = 0; i < list.size; i++)
        EXPECT_EQ(copy.moves[i].score, list.moves[i].score);
}

// Fills list.moves[0..count-1] with distinct moves whose scores come from a
// narrow range (equal scores are common), with an occasional high one; seed
// drives a fixed generator, so every run sees the same lists.
void fillTiedScores(MoveGen::MoveList& list, int count, U64& seed) {
    auto next = [&seed](int n) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<int>((seed >> 33) % static_cast<U64>(n));
    };
    for (int j = 0; j < count; j++)
        list.moves[j] = Move(j % 64, j / 4, EMPTY, next(7) - 3 + (next(8) == 0 ? 5000 : 0));
}

// Picking by keys, from the first position or from the second as after a
// hash move, takes the same moves in the same order as pickBest, ties
// included; lists of every length up to the capacity.
TEST(SearchTest, KeyPicksFollowPickBest) {
    U64 seed = 0x9E3779B97F4A7C15ULL;
    for (int size = 1; size <= MoveGen::MoveList::CAPACITY; size++) {
        for (const int from : {0, 1}) {
            if (from >= size)
                continue;
            MoveGen::MoveList list;
            fillTiedScores(list, size, seed);
            list.size = size;
            MoveGen::MoveList plain = list;
            int keys[Search::PICK_KEY_ROOM];
            std::fill(std::begin(keys), std::end(keys), 12345);  // stale contents
            int pick = Search::setPickKeys(list, from, keys);
            for (int i = from; i < size; i++) {
                Search::pickBest(plain, i);
                if (i > from)
                    pick = Search::bestFromKeys(keys, i, size);
                Search::takeToPosition(list, i, pick, keys);
                ASSERT_TRUE(list.moves[i] == plain.moves[i] && list.moves[i].score == plain.moves[i].score)
                    << "size " << size << " from " << from << " position " << i;
            }
        }
    }
}

// The padded scan picks as bestFrom does, ties included, at every position
// of lists of every length up to the capacity, with stale scores past the
// end before padding.
TEST(SearchTest, PaddedPicksFollowBestFrom) {
    U64 seed = 0xD1B54A32D192ED03ULL;
    for (int size = 1; size <= MoveGen::MoveList::CAPACITY; size++) {
        MoveGen::MoveList list;
        fillTiedScores(list, size + Search::SCAN_GROUP, seed);
        list.size = size;
        MoveGen::MoveList plain = list;
        Search::padScores(list);
        for (int i = 0; i < size; i++) {
            const int pick = Search::bestFromPadded(list, i);
            ASSERT_EQ(Search::bestFrom(plain, i), pick) << "size " << size << " position " << i;
            Search::takeToPosition(list, i, pick);
            Search::pickBest(plain, i);
        }
    }
}

// Scoring with keys gives the scores of plain scoring, the keys and first
// pick of setPickKeys, and the padding the scan reads; from the first
// position and from the second.
TEST(SearchTest, ScoringSetsPickKeys) {
    Fixture f(startFen);
    f.search->killerMoves[4].first = Search::compactKiller(TextIO::parseUciMove("e2e4"));
    for (const Position& pos : randomPositions(11, 6, 60)) {
        f.search->position = pos;
        MoveGen::MoveList generated;
        MoveGen::pseudoLegalMoves(pos, generated);
        for (const int from : {0, 1}) {
            if (from >= generated.size)
                continue;
            MoveGen::MoveList plain = generated, keyed = generated;
            f.search->assignMoveScores(plain, 4, from);
            int keys[Search::PICK_KEY_ROOM], expected[Search::PICK_KEY_ROOM];
            std::fill(std::begin(keys), std::end(keys), 12345);
            std::fill(std::begin(expected), std::end(expected), 12345);
            const int pick = f.search->assignMoveScores(keyed, 4, from, keys);
            ASSERT_EQ(Search::setPickKeys(plain, from, expected), pick);
            for (int j = 0; j < generated.size; j++)
                ASSERT_EQ(plain.moves[j].score, keyed.moves[j].score) << TextIO::toFen(pos);
            for (int j = from & -Search::PICK_GROUP; j < Search::pickKeysEnd(generated.size); j++)
                ASSERT_EQ(expected[j], keys[j]) << TextIO::toFen(pos) << " key " << j;
        }
    }
}

// Whether the side to move can force mate within n moves (brute force).
bool forcesMate(Position& pos, int n) {
    MoveGen::MoveList moves = MoveGen::legalMoves(pos);
    for (int i = 0; i < moves.size; i++) {
        UndoInfo u;
        pos.makeMove(moves.moves[i], u);
        MoveGen::MoveList replies = MoveGen::legalMoves(pos);
        bool mates = replies.size == 0 && MoveGen::isInCheck(pos);
        if (!mates && replies.size > 0 && n > 1) {
            mates = true;
            for (int j = 0; j < replies.size && mates; j++) {
                UndoInfo v;
                pos.makeMove(replies.moves[j], v);
                mates = forcesMate(pos, n - 1);
                pos.unmakeMove(replies.moves[j], v);
            }
        }
        pos.unmakeMove(moves.moves[i], u);
        if (mates)
            return true;
    }
    return false;
}

// Forced mates are found with the mate score and end the deepening early;
// a brute-force mate search is the oracle for the move chosen.
TEST(SearchTest, FindsMates) {
    struct Case { const char* fen; int mateIn; };
    const Case cases[] = {
        {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", 1},                                         // back rank
        {"r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4", 1},
        {"6rk/6pp/8/6N1/8/8/8/6K1 w - - 0 1", 1},                                         // smothered
        {"r1b2k1r/ppp1bppp/8/1B1Q4/5q2/2P5/PPP2PPP/R3R1K1 w - - 1 1", 2},
        {"6k1/8/5K2/8/8/8/8/R7 w - - 0 1", 2},
        {"6k1/8/4K3/8/8/8/8/R7 w - - 0 1", 3},
    };
    for (const Case& c : cases) {
        Position pos = TextIO::parseFen(c.fen);
        ASSERT_TRUE(forcesMate(pos, c.mateIn)) << c.fen;
        ASSERT_TRUE(c.mateIn == 1 || !forcesMate(pos, c.mateIn - 1)) << c.fen;
        Fixture f(c.fen);
        auto listener = std::make_shared<RecordingListener>();
        f.search->attachListener(listener);
        MoveGen::MoveList moves = MoveGen::legalMoves(f.search->position);
        Move best = f.search->findBestMove(moves, 20, -1, false);
        EXPECT_EQ(32000 - 2 * c.mateIn, best.score) << c.fen;
        EXPECT_TRUE(listener->lastMate) << c.fen;
        EXPECT_EQ(c.mateIn, listener->lastScore) << c.fen;
        EXPECT_EQ(static_cast<size_t>(2 * c.mateIn), listener->depths.size()) << c.fen;
        EXPECT_TRUE(f.search->position == f.pos);
        // Every reply to the chosen move still loses by force.
        UndoInfo u;
        pos.makeMove(best, u);
        MoveGen::MoveList replies = MoveGen::legalMoves(pos);
        if (c.mateIn == 1) {
            EXPECT_TRUE(replies.size == 0 && MoveGen::isInCheck(pos)) << c.fen;
        }
        for (int j = 0; j < replies.size; j++) {
            UndoInfo v;
            pos.makeMove(replies.moves[j], v);
            EXPECT_TRUE(forcesMate(pos, c.mateIn - 1)) << c.fen << " " << TextIO::moveToUci(best);
            pos.unmakeMove(replies.moves[j], v);
        }
    }
}

// Pushes the current hash and makes the move, as the search path does.
void playOnPath(Search& search, const char* uci) {
    search.pathKeys[search.pathKeyCount++] = search.position.hash;
    UndoInfo undo;
    search.position.makeMove(TextIO::parseUciMove(uci), undo);
}

TEST(SearchTest, DrawRules) {
    // Stalemate scores 0, a mate in check the mated score.
    Fixture stale("7k/5Q2/6K1/8/8/8/8/8 b - - 0 1");
    stale.search->pathKeys[stale.search->pathKeyCount++] = 0;
    EXPECT_EQ(0, stale.search->pvSearch(-100, 100, 1, 16, -1, false));
    Fixture mated("6k1/8/8/8/8/8/5PPP/r5K1 w - - 0 1");
    mated.search->pathKeys[mated.search->pathKeyCount++] = 0;
    EXPECT_EQ(1 - 31999, mated.search->pvSearch(-100, 100, 1, 16, -1, true));
    // The winning side avoids the stalemating queen moves.
    SearchRun run = searchFen("7k/8/6K1/5Q2/8/8/8/8 w - - 0 1", 4);
    EXPECT_GT(run.best.score, 16000);

    // Fifty-move rule: every quiet move of the root draws...
    SearchRun fifty = searchFen("4k3/8/8/8/8/8/8/R3K3 w - - 99 80", 3);
    EXPECT_EQ(0, fifty.best.score);
    // ...but a mate on the hundredth half-move still counts.
    SearchRun mateAt100 = searchFen("6k1/5ppp/8/8/8/8/8/R5K1 w - - 99 80", 3);
    EXPECT_EQ("a1a8", TextIO::moveToUci(mateAt100.best));
    EXPECT_EQ(31998, mateAt100.best.score);
}

TEST(SearchTest, RepetitionDraws) {
    const char* fen = "4k3/8/8/8/8/8/8/R3K3 w - - 0 1";
    const char* shuffle[] = {"a1a2", "e8d8", "a2a1", "d8e8", "a1a2", "e8d8", "a2a1", "d8e8"};
    // Searches after a1a2 e8d8 from the root, with the given game history.
    auto scoreAfterShuffle = [&](int historyMoves) {
        Position pos = TextIO::parseFen(fen);
        std::vector<U64> keys;
        for (int i = 0; i < historyMoves; i++) {
            keys.push_back(pos.hash);
            UndoInfo undo;
            pos.makeMove(TextIO::parseUciMove(shuffle[i]), undo);
        }
        const int count = static_cast<int>(keys.size());
        keys.resize(keys.size() + Search::MAX_PLY);
        TranspositionTable tt(12);
        Search search(pos, keys, count, tt);
        playOnPath(search, "a1a2");
        playOnPath(search, "e8d8");
        return search.pvSearch(-20000, 20000, 2, 16, -1, false);
    };
    EXPECT_EQ(0, scoreAfterShuffle(8));   // occurred twice before the root
    EXPECT_GT(scoreAfterShuffle(4), 300);  // once before the root: no draw by itself

    // Once within the search path, the root included: a draw.
    Fixture f(fen);
    for (const char* t : {"a1a2", "e8d8", "a2a1", "d8e8"})
        playOnPath(*f.search, t);
    EXPECT_EQ(0, f.search->pvSearch(-20000, 20000, 4, 16, -1, false));
}

TEST(SearchTest, LimitsAndDeterminism) {
    const std::string fen = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";
    SearchRun a = searchFen(fen, 5), b = searchFen(fen, 5);
    EXPECT_EQ(a.best, b.best);
    EXPECT_EQ(a.nodes, b.nodes);
    SearchRun limited = searchFen(fen, 50, 20000);
    EXPECT_GE(limited.nodes, 20000);
    EXPECT_LT(limited.nodes, 20000 + 12000);
    // Depth 0 still searches one iteration.
    Fixture f(fen);
    auto listener = std::make_shared<RecordingListener>();
    f.search->attachListener(listener);
    MoveGen::MoveList moves = MoveGen::legalMoves(f.search->position);
    Move best = f.search->findBestMove(moves, 0, -1, false);
    EXPECT_FALSE(best.isEmpty());
    EXPECT_EQ(std::vector<int>{1}, listener->depths);
    EXPECT_EQ(1, listener->statsCount);
    // An empty list returns the empty move without any report.
    Fixture mated("6k1/5ppp/8/8/8/8/8/r5K1 w - - 0 1");
    auto l2 = std::make_shared<RecordingListener>();
    mated.search->attachListener(l2);
    MoveGen::MoveList none;
    EXPECT_TRUE(mated.search->findBestMove(none, 5, -1, false).isEmpty());
    EXPECT_EQ(0, l2->statsCount);
}

TEST(SearchTest, StopFromAnotherThreadReturnsARootMove) {
    const std::string fen = "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10";
    for (int delayMs : {0, 5, 50}) {
        Fixture f(fen);
        MoveGen::MoveList moves = MoveGen::legalMoves(f.search->position);
        Move best;
        std::thread t([&] { best = f.search->findBestMove(moves, -1, -1, false); });
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        f.search->setTimeLimits(0, 0);
        t.join();
        bool found = false;
        for (int i = 0; i < moves.size; i++)
            found = found || moves.moves[i] == best;
        EXPECT_TRUE(found);
        EXPECT_TRUE(f.search->position == f.pos);
        EXPECT_EQ(f.search->firstNewPathKey, f.search->pathKeyCount);
    }
}

TEST(SearchTest, TimeLimitsAndStrength) {
    Fixture f(startFen);
    f.search->setTimeLimits(-1, -1);
    EXPECT_EQ(10000, f.search->timeCheckInterval.load());
    f.search->setTimeLimits(0, 0);
    EXPECT_EQ(1000, f.search->timeCheckInterval.load());
    f.search->setTimeLimits(500, 999);
    EXPECT_EQ(1000, f.search->timeCheckInterval.load());
    f.search->setTimeLimits(500, 1000);
    EXPECT_EQ(10000, f.search->timeCheckInterval.load());
    f.search->setPlayStrength(-5, 1);
    EXPECT_EQ(0, f.search->playStrength);
    EXPECT_TRUE(f.search->weakPlay);
    f.search->setPlayStrength(1500, 1);
    EXPECT_EQ(1000, f.search->playStrength);
    EXPECT_FALSE(f.search->weakPlay);
    f.search->setPlayStrength(999, 1);
    EXPECT_TRUE(f.search->weakPlay);

    // A timed search ends within generous bounds.
    Fixture timed(startFen);
    timed.search->setTimeLimits(100, 200);
    MoveGen::MoveList moves = MoveGen::legalMoves(timed.search->position);
    const std::int64_t t0 = currentTimeMs();
    EXPECT_FALSE(timed.search->findBestMove(moves, -1, -1, false).isEmpty());
    EXPECT_LT(currentTimeMs() - t0, 2000);
}

TEST(SearchTest, WeakPlayReturnsLegalMoves) {
    const std::string fen = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";
    Position pos = TextIO::parseFen(fen);
    MoveGen::MoveList legal = MoveGen::legalMoves(pos);
    for (int strength : {0, 50, 500, 999}) {
        SearchRun run = searchFen(fen, 4, -1, {}, strength);
        bool found = false;
        for (int i = 0; i < legal.size; i++)
            found = found || legal.moves[i] == run.best;
        EXPECT_TRUE(found) << strength;
    }
}

// Below strength 100 only a random subset of the root moves is searched, but
// it always holds the move that the position's key picks.
TEST(SearchTest, WeakRootSubsetKeepsTheKeyMove) {
    const std::string fen = "4k3/8/8/3q4/8/8/3Q4/4K3 w - - 0 1";  // Qxd5 wins the queen
    Position pos = TextIO::parseFen(fen);
    MoveGen::MoveList moves = MoveGen::legalMoves(pos);
    int capture = -1;
    for (int i = 0; i < moves.size; i++)
        if (TextIO::moveToUci(moves.moves[i]) == "d2d5")
            capture = i;
    ASSERT_GE(capture, 0);
    auto bestAtStrength50 = [&](U64 seed) {
        std::vector<U64> keys(Search::MAX_PLY);
        TranspositionTable tt(12);
        Search search(pos, keys, 0, tt);
        search.setPlayStrength(50, seed);
        return TextIO::moveToUci(search.findBestMove(moves, 1, -1, false));
    };
    EXPECT_EQ("d2d5", bestAtStrength50(pos.hash ^ static_cast<U64>(capture)));
    int missed = 0;
    for (U64 seed = 1; seed <= 40; seed++)
        missed += bestAtStrength50(seed * 0x9e3779b97f4a7c15ULL) != "d2d5";
    EXPECT_GT(missed, 0);  // other keys leave the capture out at times
}

// Long forced check sequences stay within the fixed per-ply arrays.
TEST(SearchTest, DeepPathsStayInsideThePlyArrays) {
    // Perpetual-check material: queens checking back and forth.
    SearchRun run = searchFen("7k/6p1/6Q1/8/8/8/6q1/K7 w - - 0 1", 12);
    EXPECT_FALSE(run.best.isEmpty());
    // Direct: a node at the last ply evaluates statically.
    Fixture f(startFen);
    f.search->pathKeyCount = Search::MAX_PLY - 1;
    EXPECT_EQ(f.search->evaluator.evaluatePosition(f.pos), f.search->pvSearch(-100, 100, Search::MAX_PLY - 1, 80, -1, false));
}

}  // namespace
