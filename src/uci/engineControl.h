// The engine behind the UCI protocol handler: the UCI options, the shared
// transposition table, the game the next search starts from, the limits of
// the current search, and the search thread with its lock.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <ostream>
#include <thread>
#include <vector>

#include "chess/moveGen.h"
#include "chess/position.h"
#include "search/search.h"
#include "search/transpositionTable.h"
#include "uci/goParameters.h"

class EngineControl {
public:
    // Prints the "info" lines of a running search (defined in searchListener.h).
    class SearchListener;

    // Sizes the table from the default Hash option.
    explicit EngineControl(std::ostream& output);
    // Stops and joins a search that is still attached, so no thread outlives
    // the object it runs on.
    ~EngineControl();
    EngineControl(const EngineControl&) = delete;
    EngineControl& operator=(const EngineControl&) = delete;

    // Table of the largest power of two of 16-byte entries that fits in
    // optHashMB megabytes (1,024 entries for 0 or less, at most 4096 MB),
    // halved again while it cannot be allocated. The table comes out empty.
    void resizeHashTable();
    // The first size tried, as log2 of the entry count.
    static int tableLog2ForHash(int hashMB);
    // "ucinewgame": a new weak-play seed from the clock and an empty table.
    void resetForNewGame();
    // Replays moves from pos into rootPosition, recording the key of every
    // position before the root. Stops at the first move that is not legal
    // in the position reached; that move and the rest are dropped.
    void loadGame(Position pos, const std::vector<Move>& moves);
    // Turns a "go" line into minTimeMs, maxTimeMs, depthLimit, nodeLimit
    // (-1 = no such limit) for the side to move in rootPosition.
    void limitsFromGo(const GoParameters& go);

    // "go" and "go ponder": stop any running search, load the game, compute
    // the limits and start the search thread.
    void beginSearch(const Position& pos, const std::vector<Move>& moves, const GoParameters& go);
    void beginPonder(const Position& pos, const std::vector<Move>& moves, const GoParameters& go);
    // "ponderhit": the ponder search becomes a timed one.
    void onPonderHit();
    // Stops the running search, if any, and waits for its thread, which
    // prints its "bestmove" line first.
    void haltThread();

    // What both "go" forms do first: stop any running search, load the game,
    // compute the limits and take the allowed root moves.
    void prepareGo(const Position& pos, const std::vector<Move>& moves, const GoParameters& go);
    // Whether the limits of the last "go" leave the search without an end.
    bool withoutLimits() const { return maxTimeMs < 0 && depthLimit < 0 && nodeLimit < 0; }
    // Prepares a search of rootPosition and starts its thread.
    void startThread(int minTimeMs, int maxTimeMs, int depthLimit, int nodeLimit);
    // The search thread: book or search, the wait while pondering or
    // searching without limit, then the one "bestmove" line.
    void searchThreadBody(const MoveGen::MoveList& rootMoves, int depthLimit, int nodeLimit);
    // The stored reply to best after best, when it is legal; else the empty move.
    Move ponderMoveFromTable(Position pos, const Move& best);

    // Fields, in the order of construction.
    std::ostream& out;
    std::shared_ptr<std::thread> searchThread;
    std::mutex stateMutex;
    bool selfDetach = true;
    std::shared_ptr<Search> activeSearch;
    TranspositionTable hashTable;
    Position rootPosition;
    std::vector<U64> gameHashes;
    int gameHashCount = 0;
    std::atomic<bool> ponderActive{false};
    bool singleLegalMove = false;
    std::atomic<bool> infiniteActive{false};
    int minTimeMs = 0;
    int maxTimeMs = 0;
    int depthLimit = 0;
    int nodeLimit = 0;
    std::vector<Move> restrictMoves;
    // The UCI options, set to their defaults from uciOptions() on construction.
    int optHashMB = 0;
    bool optOwnBook = false;
    bool optAnalyseMode = false;
    bool optPonder = false;
    int optStrength = 0;
    U64 newGameSeed = 0;
};
