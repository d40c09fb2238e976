#include "console/computerPlayer.h"

#include <iostream>

#include "chess/moveGen.h"
#include "chess/textio.h"
#include "chess/util.h"

namespace {

// Room after the game's keys: one key for each ply of the search path.
constexpr int KEY_ROOM = Search::MAX_PLY;

// Counts keys[start], keys[start - 2], ... (down to index 0) equal to hash.
int countEqualKeys(const std::vector<U64>& keys, int start, U64 hash) {
    int n = 0;
    for (int i = start; i >= 0; i -= 2)
        if (keys[static_cast<size_t>(i)] == hash)
            n++;
    return n;
}

}  // namespace

ComputerPlayer::ComputerPlayer() : hashTable(15), book(true) {}

void ComputerPlayer::setTimeLimits(int minTime, int maxTime) {
    minTimeMs = minTime;
    maxTimeMs = maxTime;
    if (runningSearch)
        runningSearch->setTimeLimits(searchTime(minTime), searchTime(maxTime));
}

MoveGen::MoveList ComputerPlayer::scoredRootMoves(Search& search, Position& pos) {
    MoveGen::MoveList moves = MoveGen::legalMoves(pos);
    search.assignMoveScores(moves, 0, 0);
    return moves;
}

std::string ComputerPlayer::nextCommand(const Position& pos, bool, const std::vector<Position>& history) {
    const int count = static_cast<int>(history.size());
    std::vector<U64> keys(history.size() + KEY_ROOM, 0);
    for (size_t i = 0; i < history.size(); i++)
        keys[i] = history[i].hash;
    hashTable.advanceGeneration();

    Position p = pos;
    // On the heap: the search's tables are too large for a small thread stack.
    auto search = std::make_unique<Search>(p, keys, count, hashTable);
    const MoveGen::MoveList moves = scoredRootMoves(*search, p);
    if (moves.size == 0)
        return "swap";

    if (bookEnabled) {
        const Move bookMove = book.pickMove(p);
        if (!bookMove.isEmpty()) {
            std::string line = "Book moves: ";
            for (const BookEntry& e : book.movesFor(p))
                line += TextIO::moveToText(p, e.move, false) + "(" + intToString(e.count) + ") ";
            std::cout << line << std::endl;
            return TextIO::moveToText(p, bookMove, false);
        }
    }

    runningSearch = search.get();
    search->attachListener(listener);
    Move best;
    if (moves.size == 1 && drawClaim(p, keys, count, moves.moves[0]).empty()) {
        best = moves.moves[0];
        best.score = 0;
    } else {
        search->setTimeLimits(searchTime(minTimeMs), searchTime(maxTimeMs));
        best = search->findBestMove(moves, depthLimit, nodeLimit, showThinking);
    }
    runningSearch = nullptr;

    std::string answer = TextIO::moveToText(p, best, false);
    if (best.score <= 0) {
        const std::string claim = drawClaim(p, keys, count, best);
        if (!claim.empty())
            answer = claim;
    }
    return answer;
}

std::string ComputerPlayer::drawClaim(Position& pos, std::vector<U64>& keys, int count, const Move& move) {
    if (pos.halfMoveClock >= 100)
        return "draw 50";
    // pos itself is not among the keys: keys[count - 1] is the position one
    // ply before it, and those with pos's side to move are keys[count - 2],
    // keys[count - 4], ... The one two plies back cannot be pos again (a move
    // of each side cannot restore it), so the count starts four plies back;
    // two earlier occurrences make pos the third. After the move keys[count]
    // holds pos, one ply before the new position, which puts four plies back
    // from that at keys[count - 3].
    if (countEqualKeys(keys, count - 4, pos.hash) >= 2)
        return "draw rep";

    const std::string text = TextIO::moveToText(pos, move, false);
    keys[static_cast<size_t>(count)] = pos.hash;
    UndoInfo undo;
    pos.makeMove(move, undo);
    std::string result;
    if (pos.halfMoveClock >= 100)
        result = "draw 50 " + text;
    else if (countEqualKeys(keys, count - 3, pos.hash) >= 2)
        result = "draw rep " + text;
    pos.unmakeMove(move, undo);
    return result;
}

std::pair<Move, std::string> ComputerPlayer::searchTestPosition(Position& pos, int maxTime) {
    std::vector<U64> keys(KEY_ROOM, 0);
    hashTable.advanceGeneration();
    auto search = std::make_unique<Search>(pos, keys, 0, hashTable);
    const MoveGen::MoveList moves = scoredRootMoves(*search, pos);
    if (moves.size == 0)
        return {Move(), ""};
    search->setTimeLimits(searchTime(maxTime), searchTime(maxTime));
    const Move best = search->findBestMove(moves, -1, -1, false);

    std::string text = TextIO::moveToText(pos, best, false) + " ";
    UndoInfo undo;
    pos.makeMove(best, undo);
    text += hashTable.pvText(pos);
    pos.unmakeMove(best, undo);
    return {best, text};
}
