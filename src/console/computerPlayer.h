// The engine as a console-game player: answers from the opening book, with
// the only legal move, or with a timed search of its own, and claims a draw
// instead of moving when its move scores 0 or less and the rules allow one.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "chess/move.h"
#include "console/player.h"
#include "search/search.h"
#include "search/transpositionTable.h"
#include "uci/book.h"

class ComputerPlayer : public Player {
public:
    ComputerPlayer();

    std::string nextCommand(const Position& pos, bool drawOffered, const std::vector<Position>& history) override;
    bool isHuman() const override { return false; }
    void enableBook(bool on) override { bookEnabled = on; }
    void setTimeLimits(int minTime, int maxTime) override;
    void clearHashTable() override { hashTable.markAllEmpty(); }

    // The test-suite search of one position: no book, no game history, full
    // strength, maxTime as both limits. Returns the chosen move with its score
    // and its short text followed by the table's principal variation; the
    // empty move and text when pos has no legal move. pos is left as it was.
    std::pair<Move, std::string> searchTestPosition(Position& pos, int maxTime);

    // The draw claim that pos, or move played in it, allows: "draw 50",
    // "draw rep", "draw 50 MOVE", "draw rep MOVE" or the empty text. keys
    // holds the hash keys of the earlier positions in its first count
    // elements and has room after them; keys[count] is overwritten. pos is
    // left as it was.
    static std::string drawClaim(Position& pos, std::vector<U64>& keys, int count, const Move& move);

    // Fields, in the order of construction.
    int minTimeMs = 10000;
    int maxTimeMs = 10000;
    int depthLimit = Search::MAX_DEPTH;  // plies
    int nodeLimit = -1;
    TranspositionTable hashTable;
    Book book;
    bool bookEnabled = true;
    Search* runningSearch = nullptr;  // the search inside nextCommand, else none
    std::shared_ptr<Search::Listener> listener;
    bool showThinking = true;  // the search's verbose progress lines

private:
    // Root moves of pos, scored for the search's move ordering.
    static MoveGen::MoveList scoredRootMoves(Search& search, Position& pos);
    // A limit as the search takes it: negative times mean no limit to the
    // search, so they are raised to 0 (stop at once with the first move).
    // The console commands refuse them before they get here; this keeps any
    // other caller of setTimeLimits or searchTestPosition from starting a
    // search that does not end.
    static int searchTime(int ms) { return ms < 0 ? 0 : ms; }
};
