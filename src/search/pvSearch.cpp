// The principal-variation search: node entry, draw rules, table probe,
// horizon, pruning before the moves, generation, then the move loop with
// extensions, reductions, late-move pruning, weak play and the killer and
// history updates.
#include <algorithm>
#include <cmath>

#include "search/search.h"

namespace {

bool withinMateBounds(int bound) { return bound >= -MATE_BOUND && bound <= MATE_BOUND; }

// Razoring: at most this depth, when the evaluation is this far below alpha.
constexpr int RAZOR_MAX_DEPTH = 31;
constexpr int RAZOR_MARGIN = 250;

// The margins and move-count limits below go by whole plies of depth: up
// to 1, 2, 3, 4 and more. A table look-up rather than a chain of tests.
int depthBand(int depth) { return std::clamp((depth - 1) >> 3, 0, 4); }

// Reverse futility margins by depth (up to 1, 2, 3 and 39/8 plies).
constexpr int REVERSE_FUTILITY_MARGINS[5] = {204, 420, 533, 788, 788};
int reverseFutilityMargin(int depth) { return REVERSE_FUTILITY_MARGINS[depthBand(depth)]; }
constexpr int FUTILITY_MAX_DEPTH = 39;
// Futility margins by depth.
constexpr int FUTILITY_MARGINS[5] = {61, 144, 268, 334, 334};
int futilityMargin(int depth) { return FUTILITY_MARGINS[depthBand(depth)]; }

constexpr int NULL_MOVE_MIN_DEPTH = 24;
int nullMoveReduction(int depth) { return depth > 48 ? 32 : 24; }
constexpr int THREAT_TEST_MAX_DEPTH = 39;

constexpr int IID_MIN_DEPTH = 33;
constexpr int IID_NULL_WINDOW_MIN_DEPTH = 65;

// Late-move pruning: moves from this list position on are skipped.
constexpr int MOVE_COUNT_LIMITS[5] = {3, 6, 12, 24, 256};
int moveCountLimit(int depth) { return MOVE_COUNT_LIMITS[depthBand(depth)]; }
constexpr int REDUCTION_MIN_DEPTH = 24;
constexpr int HASH_MOVE_SCORE = 10000;
constexpr int EVEN_TRADE_MARGIN = 45;

bool hasPiecesAndPawns(const Position& pos) {
    const int material = pos.whiteToMove ? pos.whiteMaterial : pos.blackMaterial;
    const int pawns = pos.whiteToMove ? pos.whitePawnMaterial : pos.blackPawnMaterial;
    return material > pawns && pawns > 0;
}

bool isPawn(int p) { return (p == WHITE_PAWN) | (p == BLACK_PAWN); }

// A push of the pawn p (the mover) to the sixth rank or beyond with no enemy pawn ahead.
bool isPawnPasserPush(const Position& pos, const Move& m, int p) {
    if (p == WHITE_PAWN)
        return m.to > 39 && !(BitBoard::whitePassedMask[m.to] & pos.pieceBits[BLACK_PAWN]);
    return m.to < 24 && !(BitBoard::blackPassedMask[m.to] & pos.pieceBits[WHITE_PAWN]);
}
// The same for any mover.
bool isPasserPush(const Position& pos, const Move& m, int p) { return isPawn(p) && isPawnPasserPush(pos, m, p); }

// The table key after m, kept out of line for the places that ask
// least often; the look-ahead of the move loop has its own copy.
[[gnu::noinline]] U64 keyAfter(const Position& pos, const Move& m) { return pos.searchKeyAfter(m); }

}  // namespace

int Search::pvSearch(int alpha, int beta, int ply, int depth, int recaptureSquare, bool inCheck) {
    Position& pos = position;

    // Guard of the fixed per-ply arrays: the last ply is evaluated statically.
    if (ply >= MAX_PLY - 1)
        return lastPlyScore();

    // 1. Limits.
    if (nodesUntilTimeCheck <= 0)
        checkLimits();

    // 2. Statistics.
    if (collectStats)
        countNode(ply, depth);

    // 3. Fifty-move rule.
    if (pos.halfMoveClock >= 100)
        return fiftyMoveScore(ply, inCheck);

    // 4. Repetition.
    if (isRepetition())
        return 0;

    // 5. Table probe.
    const U64 key = pos.searchKey();
    const bool nullWindow = beta == alpha + 1;
    int eval = NO_EVAL;
    Move hashMove;
    bool haveHashMove = false;
    {
        TranspositionTable::Entry e;
        hashTable->lookup(key, e);
        if (e.bound != TranspositionTable::EMPTY_SLOT) {
            const int s = TranspositionTable::scoreFromTable(e.score, ply);
            const int absS = s < 0 ? -s : s;
            if (nullWindow && (e.depth >= depth || e.depth >= (MATE_SCORE - absS) * PLY)) {
                if (e.bound == TranspositionTable::EXACT) {
                    if (s > alpha)
                        recordTableKiller(e.move(), ply);
                    return s;
                }
                if (e.bound == TranspositionTable::LOWER && s >= beta) {
                    recordTableKiller(e.move(), ply);
                    return s;
                }
                if (e.bound == TranspositionTable::UPPER && s <= alpha)
                    return s;
            }
            eval = e.staticEval;
            hashMove = e.move();
            haveHashMove = !hashMove.isEmpty();
        }
    }
    auto computeEval = [&] {
        if (eval == NO_EVAL)
            eval = evaluator.evaluatePosition(pos);
    };
    auto storeResult = [&](int value, int bound) { storeScore(key, value, bound, ply, depth, eval); };

    // 6. Horizon.
    const int ext = inCheck ? PLY : 0;
    if (depth + ext < 1) {
        depthZeroEval = eval;
        const int s = quiescenceSearch(alpha, beta, ply, 0, inCheck);
        const int bound = s <= alpha ? TranspositionTable::UPPER : s >= beta ? TranspositionTable::LOWER : TranspositionTable::EXACT;
        storeScore(key, s, bound, ply, depth, depthZeroEval);
        return s;
    }

    // The hash move is tried first, unless the node ends before its moves:
    // its child's table and score slots start loading now, a long way ahead of its use.
    const bool hashChildKeyKnown = haveHashMove;
    const U64 hashChildKey = haveHashMove ? keyAfter(pos, hashMove) : 0;
    if (haveHashMove) {
        hashTable->prefetch(hashChildKey);
        Evaluate::prefetchScore(hashChildKey);
    }

    // 7. Razoring.
    if (withinMateBounds(alpha) && depth <= RAZOR_MAX_DEPTH && nullWindow) {
        computeEval();
        if (eval < alpha - (RAZOR_MARGIN - 1)) {
            const int q = razoredScore(alpha, ply, depth, inCheck, key, eval);
            if (q != NO_SCORE)
                return q;
        }
    }

    // 8. Pruning before the moves.
    bool futile = false;
    int futileScore = alpha;
    plyStack[ply].currentMove = Move();
    if (!inCheck) {
        // Reverse futility.
        if (depth <= FUTILITY_MAX_DEPTH && withinMateBounds(alpha) && withinMateBounds(beta) && hasPiecesAndPawns(pos)) {
            computeEval();
            const int margin = reverseFutilityMargin(depth);
            if (eval - margin >= beta) {
                storeResult(eval - margin, TranspositionTable::LOWER);
                return eval - margin;
            }
        }
        // Null move.
        if (depth >= NULL_MOVE_MIN_DEPTH && plyStack[ply].allowNullMove && withinMateBounds(beta)) {
            const int v = nullMoveScore(alpha, beta, ply, depth, key, eval);
            if (v != NO_SCORE)
                return v;
        }
        // Futility set-up.
        if (depth <= FUTILITY_MAX_DEPTH && withinMateBounds(alpha) && withinMateBounds(beta)) {
            computeEval();
            futileScore = eval + futilityMargin(depth);
            futile = alpha >= futileScore;
        }
    }

    // 10. Internal iterative deepening.
    if (depth >= IID_MIN_DEPTH && !haveHashMove && (!nullWindow || depth >= IID_NULL_WINDOW_MIN_DEPTH))
        haveHashMove = iidHashMove(alpha, beta, ply, depth, inCheck, key, hashMove);

    // 11. Generation and placement of the hash move.
    MoveGen::MoveList list;
    if (inCheck)
        MoveGen::checkEvasions(pos, list);
    else
        MoveGen::pseudoLegalMoves(pos, list);
    bool restUnscored = false;
    if (haveHashMove) {
        for (int i = 0; i < list.size; i++) {
            if (list.moves[i] == hashMove) {
                list.moves[i].score = HASH_MOVE_SCORE;
                takeToPosition(list, 0, i);
                restUnscored = true;
                break;
            }
        }
    }
    alignas(16) int pickKeys[PICK_KEY_ROOM];
    // The first pick: the hash move, or the best of the scored list, found
    // while the keys are set.
    int firstPick = restUnscored ? 0 : assignMoveScores(list, ply, 0, pickKeys);
    int nextBest = -1;  // where the next pick stands, once looked up ahead
    U64 nextKey = 0;    // and the key after it
    if (restUnscored && hashChildKeyKnown) {
        // The hash move, first in the list, brings the key its prefetch used.
        nextBest = 0;
        nextKey = hashChildKey;
    } else if (list.size > 0) {
        // The first pick's child slots start loading before the loop's set-up
        // (an empty list has no first pick).
        nextBest = firstPick;
        nextKey = pos.searchKeyAfter(list.moves[firstPick]);
        hashTable->prefetch(nextKey);
        Evaluate::prefetchScore(nextKey);
    }

    // The move loop.
    const MoveGen::CheckInfo checkInfo(pos);
    const int mated = MATED_SCORE + ply;
    int best = mated;
    int bestIndex = -1;
    int b = beta;
    bool legalSeen = false;
    int lateCount = 0;
    const int enemyKing = pos.whiteToMove ? BLACK_KING : WHITE_KING;
    const int lateMoveLimit = moveCountLimit(depth);

    // Quiet moves and losing captures with low ordering scores may be
    // reduced or pruned. (The move-loop tests are combined without jumps
    // where their outcomes follow no pattern.)
    auto isReducible = [](const Move& x, bool capture) {
        return (x.score <= 52) & (x.promotion == EMPTY) & (!capture | (x.score < 0));
    };
    // Whether the moves from list position k on would all be skipped by
    // late-move pruning (the scores there are final ordering scores).
    auto onlyPrunableFrom = [&](int k) {
        for (; k < list.size; k++) {
            const Move& x = list.moves[k];
            const int target = pos.board[x.to];
            if (target == enemyKing || !isReducible(x, target != EMPTY) || isPasserPush(pos, x, pos.board[x.from]) ||
                MoveGen::moveGivesCheck(pos, x, checkInfo))
                return false;
        }
        return true;
    };
    bool restLookedAt = false;

    for (int i = 0; i < list.size; i++) {
        // 1. Pick.
        const int pick = nextBest >= 0    ? nextBest
                         : firstPick >= 0 ? firstPick
                                          : bestFromKeys(pickKeys, i, list.size);
        firstPick = -1;
        takeToPosition(list, i, pick, pickKeys);
        const bool childKeyKnown = nextBest >= 0;
        nextBest = -1;
        Move& m = list.moves[i];
        const int victim = pos.board[m.to];
        const int mover = pos.board[m.from];

        // 2. Capturing the king: the parent's move was illegal.
        if (victim == enemyKing)
            return MATE_SCORE - ply;

        const bool capture = victim != EMPTY;
        const bool givesCheck = MoveGen::moveGivesCheck(pos, m, checkInfo);
        const bool reducible = isReducible(m, capture);
        // Only read for reducible moves; one jump, on the rarer reducible pawn move.
        const bool passerPush = (reducible & isPawn(mover)) && isPawnPasserPush(pos, m, mover);
        const bool quietLate = reducible & !givesCheck & !passerPush;
        int s;
        bool searched = true;

        // 3. Late-move pruning. A pruned move leaves no trace, and nothing
        // changes while moves are only pruned: once every move still to come
        // would be pruned too, the loop may stop here.
        if (quietLate & legalSeen) {
            if (withinMateBounds(alpha) && withinMateBounds(beta) && i >= lateMoveLimit) {
                if (!restLookedAt) {
                    restLookedAt = true;
                    if (onlyPrunableFrom(i + 1))
                        break;
                }
                continue;
            }
            if (futile) {
                s = futileScore;
                searched = false;
            }
        }

        if (searched) {
            // The child's table and score slots start loading while the move
            // is prepared (the key is the position's own below a clock of 80);
            // a move picked ahead had its slots asked for then.
            if (!childKeyKnown) {
                const U64 childKey = keyAfter(pos, m);
                hashTable->prefetch(childKey);
                Evaluate::prefetchScore(childKey);
            }

            // The move's exchange value, worked out once when first asked for.
            constexpr int NOT_YET = -1000000;
            int exchangeValue = NOT_YET;
            auto exchange = [&] {
                if (exchangeValue == NOT_YET)
                    exchangeValue = staticExchange(m);
                return exchangeValue;
            };

            // 4. Extension.
            int moveExt = 0;
            if (inCheck) {
                moveExt = PLY;
            } else if (m.to == recaptureSquare && exchange() >= pieceValue[victim] - EVEN_TRADE_MARGIN) {
                moveExt = PLY;
            } else if (capture && pos.whitePawnMaterial + pos.blackPawnMaterial > pieceValue[WHITE_PAWN]) {
                const bool white = pos.whiteToMove;
                const int ownMaterial = white ? pos.whiteMaterial : pos.blackMaterial;
                const int ownPawns = white ? pos.whitePawnMaterial : pos.blackPawnMaterial;
                const int oppPieces = white ? pos.blackMaterial - pos.blackPawnMaterial : pos.whiteMaterial - pos.whitePawnMaterial;
                if (ownMaterial == ownPawns && oppPieces == pieceValue[victim])
                    moveExt = PLY;
            }

            // 5. Depth and reduction.
            const int newDepth = depth + moveExt - PLY;
            int r = 0;
            if ((depth >= REDUCTION_MIN_DEPTH) & quietLate & (moveExt == 0)) {
                lateCount++;
                r = (lateCount <= 3 || depth == REDUCTION_MIN_DEPTH || capture) ? PLY : 2 * PLY;
            }

            // 6. Recapture square for the child.
            int childRecapture = -1;
            if (capture && (givesCheck || depth + moveExt > PLY)) {
                const int diff = pieceValue[victim] - pieceValue[mover];
                if (diff >= -EVEN_TRADE_MARGIN && diff <= EVEN_TRADE_MARGIN) {
                    const int see = exchange();
                    if (see >= -EVEN_TRADE_MARGIN && see <= EVEN_TRADE_MARGIN)
                        childRecapture = m.to;
                }
            }

            // 7. Search. The scores of the moves after this one are settled,
            // so the next pick is known now; its child's slot loads while
            // this move's subtree is searched.
            if (!restUnscored && i + 1 < list.size) {
                nextBest = bestFromKeys(pickKeys, i + 1, list.size);
                nextKey = pos.searchKeyAfter(list.moves[nextBest]);
                hashTable->prefetch(nextKey);
                Evaluate::prefetchScore(nextKey);
            }
            pathKeys[pathKeyCount++] = pos.hash;
            UndoInfo undo;
            pos.makeMove(m, undo);
            mainNodes++;
            nodeCount++;
            nodesUntilTimeCheck--;
            plyStack[ply].currentMove = m;
            plyStack[ply].reduction = r;
            s = -pvSearch(-b, -alpha, ply + 1, newDepth - r, childRecapture, givesCheck);

            // 8. Re-search, at most once.
            if (s > alpha && (r > 0 || (s < beta && b != beta && s != mated))) {
                plyStack[ply].reduction = 0;
                s = -pvSearch(-beta, -alpha, ply + 1, newDepth, childRecapture, givesCheck);
            }
            pathKeyCount--;
            pos.unmakeMove(m, undo);
            restLookedAt = false;  // the pruning bounds may have moved
        }

        // 9. Weak play.
        if (weakPlay && legalSeen && dropMoveForWeakPlay(m, ply, capture))
            s = mated;

        // 10.-13.
        m.score = s;
        if (s != mated)
            legalSeen = true;
        if (s > alpha) {
            plyStack[ply].bestMove = Move(m.from, m.to, m.promotion);
            bestIndex = i;
            alpha = s;
        }
        if (alpha >= beta) {
            if (pos.board[m.to] == EMPTY)
                updateHistoryOnCutoff(list, i, depth, ply);
            hashTable->store(key, m, TranspositionTable::LOWER, ply, depth, eval);
            return s;
        }
        if (s > best)
            best = s;
        b = alpha + 1;

        // The hash move, searched without a cut-off: the other moves are
        // scored now, by the killers and history its subtree left.
        if (restUnscored) {
            firstPick = assignMoveScores(list, ply, 1, pickKeys);
            restUnscored = false;
        }
    }

    if (!legalSeen && !inCheck)
        return 0;
    if (bestIndex >= 0) {
        hashTable->store(key, list.moves[bestIndex], TranspositionTable::EXACT, ply, depth, eval);
    } else {
        storeResult(best, TranspositionTable::UPPER);
    }
    return best;
}

// The stages below run at few nodes; kept out of pvSearch, they leave its
// common path short.

int Search::lastPlyScore() { return evaluator.evaluatePosition(position); }

void Search::countNode(int ply, int depth) {
    if (ply <= 19)
        nodesByPly[ply]++;
    if (depth <= 159)
        nodesByDepth[depth / PLY]++;
}

void Search::pushKiller(const Move& m, int ply) {
    const int c = compactKiller(m);
    if (c != killerMoves[ply].first) {
        killerMoves[ply].second = killerMoves[ply].first;
        killerMoves[ply].first = c;
    }
}

void Search::recordTableKiller(const Move& m, int ply) {
    if (!m.isEmpty() && position.board[m.to] == EMPTY && ply <= MAX_PLY - 1)
        pushKiller(m, ply);
}

int Search::razoredScore(int alpha, int ply, int depth, bool inCheck, U64 key, int eval) {
    depthZeroEval = eval;
    const int q = quiescenceSearch(alpha - RAZOR_MARGIN, alpha - (RAZOR_MARGIN - 1), ply, 0, inCheck);
    if (q >= alpha - (RAZOR_MARGIN - 1))
        return NO_SCORE;
    storeScore(key, q, TranspositionTable::UPPER, ply, depth, depthZeroEval);
    return q;
}

int Search::nullMoveScore(int alpha, int beta, int ply, int depth, U64 key, int& eval) {
    Position& pos = position;
    if (sideToMoveAttacksEnemyKing())
        return MATE_SCORE - ply;
    if (!hasPiecesAndPawns(pos))
        return NO_SCORE;
    if (eval == NO_EVAL)
        eval = evaluator.evaluatePosition(pos);
    if (eval < beta)
        return NO_SCORE;
    const int r = nullMoveReduction(depth);
    const int savedEp = pos.enPassantSquare;
    pos.setWhiteMove(!pos.whiteToMove);
    pos.setEnPassantSquare(-1);
    plyStack[ply + 1].allowNullMove = false;
    const int s = -pvSearch(-beta, -beta + 1, ply + 1, depth - r, -1, false);
    plyStack[ply + 1].allowNullMove = true;
    pos.setEnPassantSquare(savedEp);
    pos.setWhiteMove(!pos.whiteToMove);
    if (s >= beta) {
        const int v = s <= MATE_BOUND ? s : beta;
        storeScore(key, v, TranspositionTable::LOWER, ply, depth, eval);
        return v;
    }
    // Threat test: the null move's refutation is connected with the reduced
    // move that led here, so that move is re-searched.
    if (plyStack[ply - 1].reduction > 0 && depth <= THREAT_TEST_MAX_DEPTH) {
        const Move& p = plyStack[ply - 1].currentMove;
        const Move& t = plyStack[ply + 1].bestMove;
        if (p.from != p.to && t.from != t.to &&
            (t.from == p.to || t.to == p.from || (BitBoard::squaresBetween[t.from][t.to] & (1ULL << p.from))))
            return alpha;
    }
    return NO_SCORE;
}

bool Search::iidHashMove(int alpha, int beta, int ply, int depth, bool inCheck, U64 key, Move& hashMove) {
    const bool nullWindow = beta == alpha + 1;
    const int iidDepth = nullWindow ? (3 * depth) / 8 : depth - 2 * PLY;
    pvSearch(alpha, beta, ply, iidDepth, -1, inCheck);
    TranspositionTable::Entry e;
    hashTable->lookup(key, e);
    if (e.bound == TranspositionTable::EMPTY_SLOT)
        return false;
    hashMove = e.move();
    return !hashMove.isEmpty();
}

void Search::updateHistoryOnCutoff(const MoveGen::MoveList& list, int i, int depth, int ply) {
    const Position& pos = position;
    const Move& m = list.moves[i];
    if (ply <= MAX_PLY - 1)
        pushKiller(m, ply);
    const int inc = depth / PLY;
    const int mover = pos.board[m.from];
    HistoryEntry& h = historyTable[mover][m.to];
    h.successCount += inc;
    if (h.successCount > 1000) {
        h.successCount /= 2;
        h.failCount /= 2;
    }
    historyScores[mover][m.to] = -1;
    for (int j = 0; j < i; j++) {
        const Move& o = list.moves[j];
        if (pos.board[o.to] == EMPTY) {
            const int p = pos.board[o.from];
            historyTable[p][o.to].failCount += inc;
            historyScores[p][o.to] = -1;
        }
    }
}

bool Search::dropMoveForWeakPlay(const Move& m, int ply, bool capture) const {
    const Position& pos = position;
    const int sum = pos.whiteMaterial + pos.blackMaterial;
    const int k = sum > 4976 ? 100 : sum < 0 ? 30 : 30 + (70 * sum) / 4976;
    const double third = 1.0 / 3.0;
    const double t = (k * ply) * 0.01 + (17.0 - playStrength * 0.05) * third;
    double x = 1.0 / (std::exp(t) + 1.0);
    if (capture || ply <= 1 || m.from == plyStack[ply - 2].currentMove.to)
        x = 1.0 - (1.0 - x) * (1.0 - x);
    const U64 w = pos.hash ^ weakPlaySeed ^ Position::pieceKeys[EMPTY][m.from] ^ Position::pieceKeys[EMPTY][m.to];
    const U64 u = (w & 0x7fffffffffffffffULL) % 1000000000ULL;
    return u * 1e-9 > x;
}
