// One search of one position: iterative deepening over a principal-variation
// search with quiescence search, a transposition table, killer and history
// move ordering, pruning, reductions and extensions, draw detection, time and
// node limits, and weaker play on request.
#pragma once

#include <atomic>
#include <climits>
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <vector>

#include "chess/moveGen.h"
#include "chess/position.h"
#include "eval/evaluate.h"
#include "search/searchUnits.h"
#include "search/transpositionTable.h"

// A root move with its latest score (in move.score) and the nodes it took.
struct RootMove {
    Move move;
    std::int64_t nodes = 0;

    static bool higherScore(const RootMove& a, const RootMove& b) { return a.move.score > b.move.score; }
    static bool moreNodes(const RootMove& a, const RootMove& b) { return a.nodes > b.nodes; }
};

void sortRootMovesByScore(std::vector<RootMove>& moves);
// Sorts moves[from..] by node count, keeping the elements before from.
void sortRootMovesByNodes(std::vector<RootMove>& moves, size_t from);

class Search {
public:
    // Plies of the search path below the root that the search keeps state for.
    static constexpr int MAX_PLY = 200;
    // Deepest iteration of findBestMove, in plies.
    static constexpr int MAX_DEPTH = 100;
    // The play strength of unweakened play, the highest there is (0 is the lowest).
    static constexpr int FULL_STRENGTH = 1000;

    // How a search reports its progress.
    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void reportDepth(int depth) = 0;
        virtual void reportCurrentMove(const Move& move, int moveNumber) = 0;
        virtual void reportPV(int depth, int score, int timeMs, std::int64_t nodes, int nodesPerSecond, bool isMate,
                              bool upperBound, bool lowerBound, const std::vector<Move>& pv) = 0;
        virtual void reportStats(std::int64_t nodes, int nodesPerSecond, int timeMs) = 0;
    };

    // Thrown inside the search when a limit is reached; caught by findBestMove.
    class StopSearch : public std::exception {};

    struct PlyInfo {
        bool allowNullMove = true;
        Move bestMove;
        Move currentMove;
        int reduction = 0;
    };
    struct HistoryEntry {
        int successCount = 0;
        int failCount = 0;
    };
    struct KillerSlots {
        int first = 0;
        int second = 0;
    };

    // pathKeys holds the hash keys of the game positions before the root in
    // its first pathKeyCount elements; its length must be at least
    // pathKeyCount + MAX_PLY, the rest being room for the search path.
    Search(const Position& pos, const std::vector<U64>& pathKeys, int pathKeyCount, TranspositionTable& table);

    // May be called from another thread while the search runs.
    void setTimeLimits(int minTimeMs, int maxTimeMs);
    void setPlayStrength(int strength, U64 seed);
    void attachListener(std::shared_ptr<Listener> l) { listener = std::move(l); }

    // Deepens the search over the given legal root moves. maxDepth in plies
    // (0..100, anything else means 100); maxNodes -1 for no limit. Returns
    // the best move with its score, or the empty move for an empty list.
    Move findBestMove(const MoveGen::MoveList& moves, int maxDepth, std::int64_t maxNodes, bool verbose);

    // Material gain of a capture sequence started by m on its target square.
    int staticExchange(const Move& m);
    // The sign (-1, 0 or 1) of staticExchange(m), from as few captures as settle it.
    int staticExchangeSign(const Move& m);
    // Ordering scores for list.moves[start..size-1].
    void assignMoveScores(MoveGen::MoveList& list, int ply, int start);
    // The same, with the pick keys set on the way as setPickKeys(list,
    // start, keys) sets them; returns its first pick.
    int assignMoveScores(MoveGen::MoveList& list, int ply, int start, int* keys);
    // Victim and attacker ranks by piece code.
    static constexpr int mvvLvaRank[PIECE_COUNT] = {0, 5, 4, 3, 2, 2, 1, 5, 4, 3, 2, 2, 1};
    // 8 * victim rank - attacker rank (the quiescence search's ordering).
    static int quiescenceOrderScore(int victim, int mover) { return 8 * mvvLvaRank[victim] - mvvLvaRank[mover]; }
    // Takes the best-scored move of list[i..] to position i (ties to the earliest).
    static void pickBest(MoveGen::MoveList& list, int i) { takeToPosition(list, i, bestFrom(list, i)); }
    // Index of the best-scored move of list[i..], the earliest of equals.
    static int bestFrom(const MoveGen::MoveList& list, int i) {
        // Written as selects rather than jumps: the comparisons follow no
        // pattern a branch predictor could learn.
        int best = i;
        int bestScore = list.moves[i].score;
        for (int j = i + 1; j < list.size; j++) {
            const int s = list.moves[j].score;
            const bool better = s > bestScore;
            best = better ? j : best;
            bestScore = better ? s : bestScore;
        }
        return best;
    }
    // bestFrom(list, i) over whole groups of SCAN_GROUP entries, with no
    // odd end to branch on: the entries after the list hold scores that
    // padScores set below every real score.
    static constexpr int SCAN_GROUP = 4;
    static void padScores(MoveGen::MoveList& list) {
        for (int k = 0; k < SCAN_GROUP - 1; k++)
            list.moves[list.size + k].score = INT_MIN;
    }
    static int bestFromPadded(const MoveGen::MoveList& list, int i) {
        int best = i;
        int bestScore = list.moves[i].score;
        for (int j = i + 1; j < list.size; j += SCAN_GROUP) {
            for (int k = j; k < j + SCAN_GROUP; k++) {
                const int s = list.moves[k].score;
                const bool better = s > bestScore;
                best = better ? k : best;
                bestScore = better ? s : bestScore;
            }
        }
        return best;
    }
    // Pick keys: score * 256 + (255 - index). While every unpicked entry's
    // key is kept up to date, the largest key of keys[i..] names the same
    // move as bestFrom(list, i), and finding it is a plain maximum.
    // Ordering scores stay far inside 24 bits.
    static int pickKey(const MoveGen::MoveList& list, int index) { return list.moves[index].score * 256 + (255 - index); }
    static int pickIndex(int key) { return 255 - (key & 255); }
    // The maximum is taken over whole aligned groups of keys, with no odd
    // ends to branch on: taken positions and the padding after the list
    // hold NO_KEY, below every real key. A key array has PICK_KEY_ROOM
    // entries.
    static constexpr int PICK_GROUP = 4;
    static constexpr int NO_KEY = INT_MIN;
    static constexpr int PICK_KEY_ROOM = MoveGen::MoveList::CAPACITY + PICK_GROUP;
    static int pickKeysEnd(int size) { return (size + PICK_GROUP - 1) & -PICK_GROUP; }
    // Sets keys[from..list.size-1] (and the padding of the groups that
    // range touches) and returns bestFromKeys(keys, from, list.size),
    // found on the way.
    static int setPickKeys(const MoveGen::MoveList& list, int from, int* keys) {
        padPickKeys(keys, from, list.size);
        int best = NO_KEY;
        for (int j = from; j < list.size; j++)
            best = setPickKey(list, j, keys, best);
        return pickIndex(best);
    }
    // The padding of the groups that keys[from..size-1] touches (after
    // the list, a whole group's worth less one, with no test of its length).
    static void padPickKeys(int* keys, int from, int size) {
        for (int j = from & -PICK_GROUP; j < from; j++)
            keys[j] = NO_KEY;
        for (int k = 0; k < PICK_GROUP - 1; k++)
            keys[size + k] = NO_KEY;
    }
    // Sets keys[j]; returns the larger of it and best.
    static int setPickKey(const MoveGen::MoveList& list, int j, int* keys, int best) {
        keys[j] = pickKey(list, j);
        return keys[j] > best ? keys[j] : best;
    }
    // A group of keys as one of the compiler's generic vectors: the scan
    // walks the groups by address and takes one maximum per group (as an
    // array of PICK_GROUP, the compiler's own loop kept an index beside it).
    using KeyGroup [[gnu::vector_size(PICK_GROUP * sizeof(int))]] = int;
    static int bestFromKeys(const int* keys, int i, int size) {
        KeyGroup best = KeyGroup{} + NO_KEY;
        const int* const end = keys + pickKeysEnd(size);
        for (const int* group = keys + (i & -PICK_GROUP); group < end; group += PICK_GROUP) {
            KeyGroup next;
            std::memcpy(&next, group, sizeof next);
            best = next > best ? next : best;
        }
        int top = best[0];
        for (int k = 1; k < PICK_GROUP; k++)
            top = best[k] > top ? best[k] : top;
        return pickIndex(top);
    }
    // takeToPosition, keeping the key of the entry moved to best; position
    // i is taken. No jump on best == i, where the swap changes nothing.
    static void takeToPosition(MoveGen::MoveList& list, int i, int best, int* keys) {
        const Move t = list.moves[i];
        list.moves[i] = list.moves[best];
        list.moves[best] = t;
        keys[best] = pickKey(list, best);
        keys[i] = NO_KEY;
    }
    // Swaps list[best] into position i.
    static void takeToPosition(MoveGen::MoveList& list, int i, int best) {
        if (best != i) {
            Move t = list.moves[i];
            list.moves[i] = list.moves[best];
            list.moves[best] = t;
        }
    }

    int quiescenceSearch(int alpha, int beta, int ply, int depth, bool inCheck);
    int pvSearch(int alpha, int beta, int ply, int depth, int recaptureSquare, bool inCheck);

    void publishPV(int depth, int score, bool upperBound, bool lowerBound, const Move& bestMove);
    void publishStats();

    // Compact move as killer slots hold it: from | to << 6 | promotion << 12,
    // read as a signed 16-bit value.
    static int compactKiller(const Move& m) {
        return static_cast<std::int16_t>(static_cast<std::uint16_t>(m.from | (m.to << 6) | (m.promotion << 12)));
    }

    // Fields, in the order of construction.
    Position position;
    Evaluate evaluator;
    KillerSlots killerMoves[MAX_PLY];
    HistoryEntry historyTable[PIECE_COUNT][64];
    // The ordering score of each history entry, -1 until worked out after
    // a change; kept apart from the counts so that scoring reads a dense table.
    int historyScores[PIECE_COUNT][64];
    std::vector<U64> pathKeys;
    int pathKeyCount;
    int firstNewPathKey;
    TranspositionTable* hashTable;
    PlyInfo plyStack[MAX_PLY];
    std::int64_t startTimeMs = 0;
    std::atomic<std::int64_t> softTimeLimitMs{-1};
    std::atomic<std::int64_t> hardTimeLimitMs{-1};
    bool useHardLimit = false;
    std::int64_t nodeLimit = -1;
    int nodesUntilTimeCheck = 0;
    std::atomic<int> timeCheckInterval{10000};
    int playStrength = FULL_STRENGTH;
    bool weakPlay = false;
    U64 weakPlaySeed = 0;
    std::int64_t mainNodes = 0;
    std::int64_t quiescenceNodes = 0;
    int nodesByPly[20] = {};
    int nodesByDepth[20] = {};
    std::int64_t nodeCount = 0;
    std::int64_t lastStatsTimeMs;
    bool collectStats = false;
    int depthZeroEval = NO_EVAL;
    std::shared_ptr<Listener> listener;
    Move noMove;

private:
    template <bool signOnly>
    int exchange(const Move& m);
    int elapsedMs() const;
    int nodesPerSecond() const;
    [[gnu::cold]] void checkLimits();
    bool sideToMoveAttacksEnemyKing() const;
    // Written here so that each node's test is inlined.
    bool isRepetition() const {
        const U64 h = position.hash;
        int before = 0;
        for (int i = pathKeyCount - 4; i >= 0; i -= 2) {
            if (pathKeys[i] != h)
                continue;
            if (i >= firstNewPathKey)
                return true;
            if (++before >= 2)
                return true;
        }
        return false;
    }
    // Stores a result without a move (a bound or score from a cut-off,
    // the quiescence search or pruning).
    void storeScore(U64 key, int value, int bound, int ply, int depth, int staticEval) {
        Move m = noMove;
        m.score = value;
        hashTable->store(key, m, bound, ply, depth, staticEval);
    }
    // Rare stages of pvSearch, out of its line. NO_SCORE: the node goes on.
    static constexpr int NO_SCORE = INT_MIN;
    [[gnu::cold]] int fiftyMoveScore(int ply, bool inCheck);
    [[gnu::cold]] int lastPlyScore();
    [[gnu::cold]] void countNode(int ply, int depth);
    void pushKiller(const Move& m, int ply);
    // After a table cut-off: a quiet table move becomes the first killer.
    [[gnu::noinline]] void recordTableKiller(const Move& m, int ply);
    // The quiescence score when razoring fails the node low, else NO_SCORE.
    [[gnu::noinline]] int razoredScore(int alpha, int ply, int depth, bool inCheck, U64 key, int eval);
    // The king capture, null-move cut-off or threat-test score that ends
    // the node, else NO_SCORE; evaluates into eval when it needs the score.
    [[gnu::noinline]] int nullMoveScore(int alpha, int beta, int ply, int depth, U64 key, int& eval);
    // Internal iterative deepening: searches the node shallower and reads
    // back the table move; whether there is one.
    [[gnu::noinline]] bool iidHashMove(int alpha, int beta, int ply, int depth, bool inCheck, U64 key, Move& hashMove);
    [[gnu::cold]] bool dropMoveForWeakPlay(const Move& m, int ply, bool capture) const;
    void updateHistoryOnCutoff(const MoveGen::MoveList& list, int i, int depth, int ply);
    void printRootLine(const Move& m, int score, const char* tail);
    void printStatistics(int depth);
};
