// The search object: construction, limits, reporting, draw rules and
// iterative deepening over the root moves.
#include "search/search.h"

#include <algorithm>
#include <cstdlib>
#include <iomanip>
#include <iostream>
#include <sstream>

#include "chess/textio.h"
#include "chess/util.h"

// Runs the root of a chess search: it deepens one ply at a time over the root moves, centres the
// score window on the last result and returns the best move known when a limit or the depth cap
// ends the work. findBestMove makes each move on the shared position, scores it through pvSearch,
// unmakes it, then reports and reorders. checkLimits stops a search by throwing StopSearch, which
// findBestMove catches to restore position and path keys. Time limits are read afresh throughout,
// whereas the play strength is read once at the start. Root moves are sorted by score after the
// first iteration, by node count later.
void sortRootMovesByScore(std::vector<RootMove>& moves) {
    std::stable_sort(moves.begin(), moves.end(), RootMove::higherScore);
}

// Entries before from keep their places, so the best move can stay in front. The sort is stable:
// moves with equal keys hold their earlier order.
void sortRootMovesByNodes(std::vector<RootMove>& moves, size_t from) {
    if (from < moves.size())
        std::stable_sort(moves.begin() + static_cast<std::ptrdiff_t>(from), moves.end(), RootMove::moreNodes);
}

// keyCount tells how many leading entries of keys are valid. It is also kept as firstNewPathKey,
// the count to which findBestMove returns after an aborted search.
Search::Search(const Position& pos, const std::vector<U64>& keys, int keyCount, TranspositionTable& table)
    : position(pos), evaluator(), pathKeys(keys), pathKeyCount(keyCount), firstNewPathKey(keyCount),
      hashTable(&table), lastStatsTimeMs(currentTimeMs()) {
    std::fill(&historyScores[0][0], &historyScores[0][0] + PIECE_COUNT * 64, -1);
    // The search writes one key per ply of its path after the game's keys.
    if (pathKeys.size() < static_cast<size_t>(keyCount) + MAX_PLY)
        pathKeys.resize(static_cast<size_t>(keyCount) + MAX_PLY);
}

// A negative limit means no limit. With a maximum of 0 to 999 ms the clock is read every 1000
// nodes instead of every 10000, so that a short limit is overrun by less.
void Search::setTimeLimits(int minTimeMs, int maxTimeMs) {
    softTimeLimitMs.store(minTimeMs, std::memory_order_relaxed);
    hardTimeLimitMs.store(maxTimeMs, std::memory_order_relaxed);
    timeCheckInterval.store(maxTimeMs >= 0 && maxTimeMs < 1000 ? 1000 : 10000, std::memory_order_relaxed);
}

// Strength is clamped to 0..FULL_STRENGTH. The seed is mixed with the position's key in
// findBestMove, so equal seed, strength and position give the same choice of root moves.
void Search::setPlayStrength(int strength, U64 seed) {
    playStrength = std::clamp(strength, 0, FULL_STRENGTH);
    weakPlay = playStrength < FULL_STRENGTH;
    weakPlaySeed = seed;
}

int Search::elapsedMs() const { return static_cast<int>(currentTimeMs() - startTimeMs); }

// Gives 0 in the first millisecond, where the division would have no usable divisor.
int Search::nodesPerSecond() const {
    const int elapsed = elapsedMs();
    return elapsed >= 1 ? static_cast<int>(nodeCount / (elapsed * 0.001)) : 0;
}

// Must be called with the root move unmade, since the line is collected from the root position
// starting with bestMove.
void Search::publishPV(int depth, int score, bool upperBound, bool lowerBound, const Move& bestMove) {
    bool isMate = false;
    int reported = score;
    if (score > MATE_BOUND) {
        isMate = true;
        // Mate scores hold a distance in plies, which is halved to moves: MATE_SCORE - 4 is
        // reported as 2, and MATED_SCORE + 4 as -2 in the branch below.
        reported = (MATE_SCORE - score) / 2;
    } else if (score < -MATE_BOUND) {
        isMate = true;
        reported = -((score - MATED_SCORE) / 2);
    }
    const int elapsed = elapsedMs();
    const int nps = elapsed >= 1 ? static_cast<int>(nodeCount / (elapsed * 0.001)) : 0;
    std::vector<Move> pv;
    hashTable->collectPVMoves(position, bestMove, pv);
    if (listener)
        listener->reportPV(depth, reported, elapsed, nodeCount, nps, isMate, upperBound, lowerBound, pv);
}

void Search::publishStats() {
    const std::int64_t now = currentTimeMs();
    const int elapsed = static_cast<int>(now - startTimeMs);
    const int nps = elapsed >= 1 ? static_cast<int>(nodeCount / (elapsed * 0.001)) : 0;
    if (listener)
        listener->reportStats(nodeCount, nps, elapsed);
    // Also restarts the one-second interval that checkLimits measures, whoever made the call.
    lastStatsTimeMs = now;
}

// Leaves by exception when a limit is reached, so moves made on the way down are not unmade here;
// findBestMove puts the saved position back.
void Search::checkLimits() {
    // The countdown is rearmed first. The interval is loaded each time, so a new setting from
    // setTimeLimits applies from the next check on.
    nodesUntilTimeCheck = timeCheckInterval.load(std::memory_order_relaxed);
    const std::int64_t now = currentTimeMs();
    const std::int64_t limit = useHardLimit ? hardTimeLimitMs.load(std::memory_order_relaxed)
                                            : softTimeLimitMs.load(std::memory_order_relaxed);
    if (limit >= 0 && now - startTimeMs >= limit)
        throw StopSearch();
    if (nodeLimit >= 0 && nodeCount >= nodeLimit)
        throw StopSearch();
    if (now - lastStatsTimeMs > 999)
        publishStats();
}

// True when the side to move could capture the enemy king, which means that the move just made was
// illegal. This lets the search use pseudo-legal moves and find the illegal ones one ply later.
bool Search::sideToMoveAttacksEnemyKing() const {
    const Position& pos = position;
    const int e = pos.whiteToMove ? pos.blackKingSquare : pos.whiteKingSquare;
    const U64 occ = pos.whiteBits | pos.blackBits;
    const bool w = pos.whiteToMove;
    const U64 queens = pos.pieceBits[w ? WHITE_QUEEN : BLACK_QUEEN];
    // The test looks outward from the king's square: a knight attacks the king exactly when a
    // knight on the king's square would attack it. Pawns are not symmetric, so the other colour's
    // table is used: a black pawn on e5 attacks d4 and f4, the squares from which white pawns
    // attack e5.
    return (BitBoard::knightAttacks[e] & pos.pieceBits[w ? WHITE_KNIGHT : BLACK_KNIGHT]) ||
           (BitBoard::kingAttacks[e] & pos.pieceBits[w ? WHITE_KING : BLACK_KING]) ||
           ((w ? BitBoard::blackPawnAttacks[e] : BitBoard::whitePawnAttacks[e]) & pos.pieceBits[w ? WHITE_PAWN : BLACK_PAWN]) ||
           (BitBoard::bishopAttacks(e, occ) & (queens | pos.pieceBits[w ? WHITE_BISHOP : BLACK_BISHOP])) ||
           (BitBoard::rookAttacks(e, occ) & (queens | pos.pieceBits[w ? WHITE_ROOK : BLACK_ROOK]));
}

// The order of tests matters: an illegal previous move is refuted first, and checkmate takes
// precedence over the draw. Legal moves are generated only in check, as without check the result
// is 0 either way.
int Search::fiftyMoveScore(int ply, bool inCheck) {
    if (sideToMoveAttacksEnemyKing())
        return MATE_SCORE - ply;
    if (!inCheck)
        return 0;
    return MoveGen::legalMoves(position).size == 0 ? MATED_SCORE + ply : 0;
}

void Search::printRootLine(const Move& m, int score, const char* tail) {
    // Written for the root position: only called with the root move unmade.
    std::ostringstream os;
    os << std::left << std::setw(6) << TextIO::moveToText(position, m, false) << std::right << ' ' << std::setw(6)
       << score << ' ' << std::setw(6) << mainNodes << ' ' << std::setw(6) << quiescenceNodes << tail;
    std::cout << os.str() << std::endl;
}

// Depth is printed in eighths, so an internal depth of 24 shows as 3.00.
void Search::printStatistics(int depth) {
    for (int k = 0; k < 20; k++) {
        std::ostringstream os;
        os << std::setw(2) << k << ' ' << std::setw(7) << nodesByPly[k] << ' ' << std::setw(7) << nodesByDepth[k];
        std::cout << os.str() << std::endl;
    }
    const std::int64_t elapsed = currentTimeMs() - startTimeMs;
    std::ostringstream os;
    os << std::fixed << std::setprecision(3) << "Time: " << elapsed * 0.001 << std::setprecision(2)
       << " depth:" << depth * 0.125
       << " nps:" << (elapsed >= 1 ? static_cast<int>(nodeCount / (elapsed * 0.001)) : 0);
    std::cout << os.str() << std::endl;
}

// The moves in the list are searched on the current position, which is unchanged on return. An
// empty list gives a default Move; otherwise the result always comes from the list.
Move Search::findBestMove(const MoveGen::MoveList& moves, int maxDepth, std::int64_t maxNodes, bool verbose) {
    // Start.
    startTimeMs = currentTimeMs();
    nodeCount = 0;
    if (moves.size == 0)
        return Move();

    // Root subset: below strength 100 moves are dropped at random, but the
    // move picked by the position's key always stays.
    std::vector<RootMove> rootMoves;
    {
        const int n = moves.size;
        U64 t = position.hash ^ weakPlaySeed;
        std::vector<bool> inSubset(static_cast<size_t>(n), false);
        // One index is fixed before the random draws, so rootMoves is never empty and rootMoves[0]
        // below is valid.
        inSubset[static_cast<size_t>(t % static_cast<U64>(n))] = true;
        // The chance to stay grows with the square of the strength: 50 gives 0.25, and 0 leaves
        // just the fixed move. From 100 on the threshold is 1.0, which exceeds every draw, so all
        // moves stay.
        const double threshold = playStrength < 100 ? playStrength * playStrength * 0.0001 : 1.0;
        for (int i = 0; i < n; i++) {
            // One step of a linear congruential generator, with wrap-around of the unsigned
            // product intended. It runs for each move, even the one already kept, so the draws
            // depend only on the index and the starting value.
            t = t * 0x5851F42D4C957F2DULL + 0x14057B7EF767814FULL;
            if (!inSubset[static_cast<size_t>(i)] &&
                ((t & 0x7fffffffffffffffULL) % 1000000000ULL) * 1e-9 < threshold)
                inSubset[static_cast<size_t>(i)] = true;
        }
        for (int i = 0; i < n; i++)
            if (inSubset[static_cast<size_t>(i)])
                rootMoves.push_back(RootMove{moves.moves[i], 0});
    }

    nodeLimit = maxNodes;
    nodesUntilTimeCheck = 0;
    // A full copy, because a StopSearch thrown deep in the tree skips the pending unmakeMove
    // calls.
    const Position rootPosition = position;
    Move bestMove = rootMoves[0].move;
    collectStats = verbose;
    for (PlyInfo& p : plyStack)
        p.allowNullMove = true;
    // Depths are counted in units of PLY. A negative or too large maxDepth falls back to
    // MAX_DEPTH.
    const int cap = (maxDepth >= 0 && maxDepth <= MAX_DEPTH ? maxDepth : MAX_DEPTH) * PLY;
    int depth = PLY;
    bool first = true;
    int prevScore = 0;

    try {
        while (true) {
            // Iteration set-up.
            mainNodes = quiescenceNodes = 0;
            std::fill(std::begin(nodesByPly), std::end(nodesByPly), 0);
            std::fill(std::begin(nodesByDepth), std::end(nodesByDepth), 0);
            if (listener)
                listener->reportDepth(depth / PLY);
            // Outside mate scores the window is narrow: a previous score of 30 gives 10 to 50.
            // Mate scores jump further between iterations, hence the wider margins.
            const bool narrowAspiration = prevScore >= -MATE_BOUND && prevScore <= MATE_BOUND;
            const int delta = narrowAspiration ? 20 : 1000;
            const int widen = narrowAspiration ? 40 : 2000;
            // In the first iteration alpha is never raised and beta stays at MATE_SCORE, so each
            // move gets a score of its own to sort by.
            int alpha = first ? -MATE_SCORE : std::max(prevScore - delta, -MATE_SCORE);
            int bestScore = -MATE_SCORE;
            bool needMoreTime = false;

            for (size_t i = 0; i < rootMoves.size(); i++) {
                RootMove& rm = rootMoves[i];
                Move m = rm.move;
                // The first move is searched under the soft limit. Once it has a score, later
                // moves may run up to the hard limit inside the tree, while the test between moves
                // still uses the soft one unless needMoreTime is set.
                useHardLimit = i > 0;
                if (currentTimeMs() - startTimeMs > 999 && listener)
                    listener->reportCurrentMove(m, static_cast<int>(i) + 1);
                mainNodes = quiescenceNodes = 0;
                const U64 rootHash = position.hash;
                // The root's key joins the path before the move is made, so that positions below
                // can be compared with it.
                pathKeys[pathKeyCount++] = rootHash;
                const bool givesCheck = MoveGen::moveGivesCheck(position, m);
                // After the first move a window of width one suffices: it only asks whether the
                // move beats alpha. A move that does is searched again below for its real score.
                int beta = first ? MATE_SCORE : i == 0 ? std::min(prevScore + delta, MATE_SCORE) : alpha + 1;

                // Root reduction of late quiet moves.
                int r = 0;
                // Quiet moves from the fourth on lose one ply, except checks and pushes of a pawn
                // with no enemy pawn in its passed mask, to square 40 or above for White and 23 or
                // below for Black.
                if (depth > 23 && i >= 3 && position.board[m.to] == EMPTY && m.promotion == EMPTY && !givesCheck) {
                    const int p = position.board[m.from];
                    const bool passerPush =
                        (p == WHITE_PAWN && m.to >= 40 && !(BitBoard::whitePassedMask[m.to] & position.pieceBits[BLACK_PAWN])) ||
                        (p == BLACK_PAWN && m.to <= 23 && !(BitBoard::blackPassedMask[m.to] & position.pieceBits[WHITE_PAWN]));
                    if (!passerPush)
                        r = PLY;
                }

                UndoInfo undo;
                position.makeMove(m, undo);
                plyStack[0].currentMove = m;
                plyStack[0].reduction = r;
                int s = -pvSearch(-beta, -alpha, 1, depth - r - PLY, -1, givesCheck);
                // A reduced search is trusted only when it fails low; above alpha, the move is
                // repeated at full depth. The counters are not reset between, so nodes covers both
                // passes.
                if (r > 0 && s > alpha) {
                    plyStack[0].reduction = 0;
                    s = -pvSearch(-beta, -alpha, 1, depth - PLY, -1, givesCheck);
                }
                std::int64_t nodes = mainNodes + quiescenceNodes;
                pathKeyCount--;
                position.unmakeMove(m, undo);

                {
                    // The bound is judged against the window just searched, before any re-search
                    // changes alpha or beta. The store comes after unmakeMove so that the key is
                    // the root's.
                    const int bound = s <= alpha ? TranspositionTable::UPPER
                                    : s >= beta  ? TranspositionTable::LOWER
                                                 : TranspositionTable::EXACT;
                    m.score = s;
                    hashTable->store(position.searchKey(), m, bound, 0, depth, NO_EVAL);
                }

                // Re-search a fail high with a wider window; a first move
                // that fails low with an open lower bound.
                auto research = [&](int a, int b) {
                    mainNodes = quiescenceNodes = 0;
                    pathKeys[pathKeyCount++] = rootHash;
                    position.makeMove(m, undo);
                    const int v = -pvSearch(a, b, 1, depth - PLY, -1, givesCheck);
                    nodes += mainNodes + quiescenceNodes;
                    pathKeyCount--;
                    position.unmakeMove(m, undo);
                    return v;
                };
                // With s = 55 and a margin of 40 the next window is 55 to 95. If that fails high
                // too, the margin becomes large enough to open beta up to MATE_SCORE.
                if (s >= beta) {
                    int w = widen;
                    do {
                        beta = std::min(s + w, MATE_SCORE);
                        if (i > 0)
                            needMoreTime = true;
                        // Recorded before the re-search, so that a stop during it still returns
                        // the move that has just proved better.
                        bestMove = m;
                        bestMove.score = s;
                        if (verbose)
                            printRootLine(m, s, " >=");
                        publishPV(depth / PLY, s, false, true, m);
                        s = std::max(s, research(-beta, -s));
                        w = 2 * MATE_SCORE;
                    } while (s >= beta);
                } else if (i == 0 && s <= alpha) {
                    do {
                        // Opens the lower bound fully in one step. The old score becomes the upper
                        // bound, and the hard limit applies since the expected best move has
                        // dropped.
                        alpha = std::max(s - 2 * MATE_SCORE, -MATE_SCORE);
                        useHardLimit = true;
                        if (verbose)
                            printRootLine(m, s, " <=");
                        publishPV(depth / PLY, s, true, false, m);
                        s = research(-s, -alpha);
                    } while (s <= alpha);
                    needMoreTime = true;
                }

                const bool newBest = s > alpha || i == 0;
                if (verbose) {
                    std::string tail = s > alpha ? " * " : " ";
                    if (newBest) {
                        // The line is read from the position after the move, but the move's own
                        // text needs the position before it, hence the unmake in between.
                        position.makeMove(m, undo);
                        std::string pv = hashTable->pvText(position);
                        position.unmakeMove(m, undo);
                        tail += TextIO::moveToText(position, m, false) + " " + pv;
                    }
                    printRootLine(m, s, tail.c_str());
                }
                if (newBest && !first)
                    publishPV(depth / PLY, s, false, false, m);
                // rm refers to a slot, not to a move, so score and node count must be written
                // before the rotation below changes what the slot holds.
                rm.move.score = s;
                rm.nodes = nodes;
                bestScore = std::max(bestScore, s);

                if (first)
                    continue;
                if (newBest) {
                    // Brings move i to the front and shifts the earlier ones back by one in order:
                    // A B C D with i = 2 becomes C A B D.
                    std::rotate(rootMoves.begin(), rootMoves.begin() + static_cast<std::ptrdiff_t>(i),
                                rootMoves.begin() + static_cast<std::ptrdiff_t>(i) + 1);
                    bestMove = rootMoves[0].move;
                    alpha = s;
                }
                const std::int64_t limit = needMoreTime ? hardTimeLimitMs.load(std::memory_order_relaxed)
                                                        : softTimeLimitMs.load(std::memory_order_relaxed);
                // As unsigned values, a negative limit turns into a huge number and never ends the
                // loop.
                if (static_cast<std::uint64_t>(limit) <= static_cast<std::uint64_t>(currentTimeMs() - startTimeMs))
                    break;
            }
            if (first) {
                sortRootMovesByScore(rootMoves);
                bestMove = rootMoves[0].move;
                publishPV(depth / PLY, bestMove.score, false, false, bestMove);
            }

            // End of the iteration.
            const std::int64_t now = currentTimeMs();
            if (verbose)
                printStatistics(depth);
            const std::int64_t hard = hardTimeLimitMs.load(std::memory_order_relaxed);
            const std::int64_t soft = softTimeLimitMs.load(std::memory_order_relaxed);
            if (hard >= 0 && now - startTimeMs >= soft)
                break;
            if (depth >= cap)
                break;
            if (nodeLimit >= 0 && nodeCount >= nodeLimit)
                break;
            // A mate is not searched beyond its own length: with a best score of MATE_SCORE - 4,
            // deepening ends at depth 4 * PLY.
            if (depth >= (MATE_SCORE - std::abs(bestScore)) * PLY)
                break;
            // The best move keeps slot 0. After the first iteration this is skipped, to keep the
            // order by score.
            if (!first)
                sortRootMovesByNodes(rootMoves, 1);
            depth += PLY;
            prevScore = bestScore;
            first = false;
        }
    } catch (const StopSearch&) {
        // The stop may have come with moves made and keys pushed, so both are set back to the
        // root. bestMove keeps the last choice recorded before the stop.
        position = rootPosition;
        pathKeyCount = firstNewPathKey;
    }
    publishStats();
    return bestMove;
}
