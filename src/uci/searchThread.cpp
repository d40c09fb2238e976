// The search thread of the UCI engine: starting it, pondering, "ponderhit",
// stopping, and the one "bestmove" line that ends every "go".
//
// stateMutex guards the thread handle, the search handle and selfDetach.
// A finishing thread and a stopper race for it: if the thread is first it
// prints "bestmove", detaches itself and clears the handles, so the stopper
// finds nothing; if the stopper is first it clears selfDetach and keeps its
// own copy of the handle, so the thread only clears the engine's handles and
// the stopper joins it. Every thread is thus joined or detached, once.
#include <algorithm>
#include <chrono>
#include <string>

#include "chess/textio.h"
#include "uci/book.h"
#include "uci/engineControl.h"
#include "uci/outputLock.h"
#include "uci/searchListener.h"

namespace {

// How often a finished search looks whether it may print its move.
constexpr std::chrono::milliseconds PONDER_POLL_INTERVAL(10);
// Depth limit of a search with at most one allowed root move.
constexpr int SINGLE_MOVE_DEPTH = 2;

}  // namespace

void EngineControl::prepareGo(const Position& pos, const std::vector<Move>& moves, const GoParameters& go) {
    haltThread();
    loadGame(pos, moves);
    limitsFromGo(go);
    restrictMoves = go.restrictTo;
}

void EngineControl::beginSearch(const Position& pos, const std::vector<Move>& moves, const GoParameters& go) {
    prepareGo(pos, moves, go);
    ponderActive = false;
    infiniteActive = withoutLimits();
    startThread(minTimeMs, maxTimeMs, depthLimit, nodeLimit);
}

void EngineControl::beginPonder(const Position& pos, const std::vector<Move>& moves, const GoParameters& go) {
    prepareGo(pos, moves, go);  // the limits are kept for "ponderhit"; the ponder search has none
    ponderActive = true;
    infiniteActive = false;
    startThread(-1, -1, -1, -1);
}

void EngineControl::startThread(int minTime, int maxTime, int depth, int nodes) {
    activeSearch = std::make_shared<Search>(rootPosition, gameHashes, gameHashCount, hashTable);
    activeSearch->setTimeLimits(minTime, maxTime);
    activeSearch->attachListener(std::make_shared<SearchListener>(out));
    activeSearch->setPlayStrength(optStrength, newGameSeed);

    auto rootMoves = std::make_shared<MoveGen::MoveList>(MoveGen::legalMoves(rootPosition));
    if (!restrictMoves.empty()) {
        int kept = 0;
        for (int i = 0; i < rootMoves->size; i++)
            if (std::find(restrictMoves.begin(), restrictMoves.end(), rootMoves->moves[i]) != restrictMoves.end())
                rootMoves->moves[kept++] = rootMoves->moves[i];
        rootMoves->size = kept;
    }

    singleLegalMove = false;
    if (rootMoves->size <= 1 && !infiniteActive) {
        singleLegalMove = true;
        if (!ponderActive && (depth < 0 || depth > SINGLE_MOVE_DEPTH))
            depth = SINGLE_MOVE_DEPTH;
    }
    hashTable.advanceGeneration();
    selfDetach = true;

    // The thread waits for this lock before it can touch searchThread.
    std::lock_guard<std::mutex> lock(stateMutex);
    searchThread = std::make_shared<std::thread>(
        [this, rootMoves, depth, nodes] { searchThreadBody(*rootMoves, depth, nodes); });
}

void EngineControl::searchThreadBody(const MoveGen::MoveList& rootMoves, int depth, int nodes) {
    Move best;
    if (optOwnBook && !optAnalyseMode)
        best = Book(false).pickMove(rootPosition);
    if (best.isEmpty())
        best = activeSearch->findBestMove(rootMoves, depth, nodes, false);

    while (ponderActive || infiniteActive)
        std::this_thread::sleep_for(PONDER_POLL_INTERVAL);

    const Move ponder = ponderMoveFromTable(rootPosition, best);
    std::string line = "bestmove " + TextIO::moveToUci(best);
    if (!ponder.isEmpty())
        line += " ponder " + TextIO::moveToUci(ponder);

    std::lock_guard<std::mutex> lock(stateMutex);
    writeLine(out, line);
    if (selfDetach)
        searchThread->detach();
    searchThread.reset();
    activeSearch.reset();
}

Move EngineControl::ponderMoveFromTable(Position pos, const Move& best) {
    if (best.isEmpty())
        return Move();
    UndoInfo undo;
    pos.makeMove(best, undo);
    TranspositionTable::Entry entry;
    hashTable.lookup(pos.searchKey(), entry);
    Move reply;
    if (entry.bound != TranspositionTable::EMPTY_SLOT && MoveGen::isLegal(pos, entry.move()))
        reply = entry.move();
    pos.unmakeMove(best, undo);
    return reply;
}

void EngineControl::onPonderHit() {
    std::shared_ptr<Search> search;
    {
        std::lock_guard<std::mutex> lock(stateMutex);
        search = activeSearch;
    }
    if (search) {
        if (singleLegalMove) {
            minTimeMs = std::min(minTimeMs, 1);
            maxTimeMs = std::min(maxTimeMs, 1);
        }
        // The search's clock runs from the start of pondering, so the time
        // spent pondering counts against these limits.
        search->setTimeLimits(minTimeMs, maxTimeMs);
    }
    // Infinite first: the waiting thread reads the ponder flag first.
    infiniteActive = withoutLimits();
    ponderActive = false;
}

void EngineControl::haltThread() {
    std::shared_ptr<std::thread> thread;
    {
        std::lock_guard<std::mutex> lock(stateMutex);
        thread = searchThread;
        if (thread) {
            activeSearch->setTimeLimits(0, 0);
            infiniteActive = false;
            ponderActive = false;
            selfDetach = false;
        }
    }
    if (thread)
        thread->join();
}
