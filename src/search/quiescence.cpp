// Quiescence search: stand pat or improve with captures, promotions and, in
// the first plies below the horizon, safe quiet checks; evasions in check.
#include "search/search.h"

#include <climits>
#include <optional>

int Search::quiescenceSearch(int alpha, int beta, int ply, int depth, bool inCheck) {
    Position& pos = position;
    const bool detectChecks = depth >= -2;
    MoveGen::MoveList list;
    int best, a, standPat = 0;

    // 1. Stand pat and generation.
    if (inCheck) {
        best = MATED_SCORE + ply;
        if (best >= beta) {
            if (depth == 0 && best < MATE_SCORE - ply && sideToMoveAttacksEnemyKing())
                return MATE_SCORE - ply;
            return best;
        }
        a = alpha > best ? alpha : best;
        MoveGen::checkEvasions(pos, list);
        if (list.size == 0)
            return best;
    } else {
        if (depth < 0) {
            standPat = evaluator.evaluatePosition(pos);
            if (standPat >= beta)
                return standPat;
        } else {
            if (depthZeroEval == NO_EVAL)
                depthZeroEval = evaluator.evaluatePosition(pos);
            standPat = depthZeroEval;
            if (standPat >= beta) {
                // 2. King-capture test after a stand-pat cut-off at depth 0.
                if (standPat < MATE_SCORE - ply && sideToMoveAttacksEnemyKing())
                    return MATE_SCORE - ply;
                return standPat;
            }
        }
        best = standPat;
        a = alpha > standPat ? alpha : standPat;
        if (depth >= -2)
            MoveGen::pseudoLegalCapturesAndChecks(pos, list);
        else
            MoveGen::pseudoLegalCaptures(pos, list);
        if (list.size == 0)
            return standPat;
    }

    // 3. Ordering by victim and attacker ranks; the first pick (the
    // earliest of the best) is found on the way.
    int firstPick = 0, firstPickScore = INT_MIN;
    for (int i = 0; i < list.size; i++) {
        Move& m = list.moves[i];
        m.score = quiescenceOrderScore(pos.board[m.to], pos.board[m.from]);
        const bool better = m.score > firstPickScore;
        firstPick = better ? i : firstPick;
        firstPickScore = better ? m.score : firstPickScore;
    }
    padScores(list);

    // Made on the first gives-check test of the node: most nodes end before.
    std::optional<MoveGen::CheckInfo> checkInfo;
    auto givesCheck = [&](const Move& x) {
        if (!checkInfo)
            checkInfo.emplace(pos);
        return MoveGen::moveGivesCheck(pos, x, *checkInfo);
    };
    const int enemyKing = pos.whiteToMove ? BLACK_KING : WHITE_KING;
    // Delta pruning needs pawns on both sides and, on each side, more
    // non-pawn material than the victim is worth: the victim must be worth
    // less than this limit.
    const int whitePieces = pos.whiteMaterial - pos.whitePawnMaterial;
    const int blackPieces = pos.blackMaterial - pos.blackPawnMaterial;
    const bool bothHavePawns = pos.whitePawnMaterial > 0 && pos.blackPawnMaterial > 0;
    const int deltaVictimLimit = !bothHavePawns ? INT_MIN : whitePieces < blackPieces ? whitePieces : blackPieces;
    for (int i = 0; i < list.size; i++) {
        if (i == 0)
            takeToPosition(list, 0, firstPick);
        else if (i < 8)
            takeToPosition(list, i, bestFromPadded(list, i));
        const Move& m = list.moves[i];
        const int victim = pos.board[m.to];
        const int mover = pos.board[m.from];

        // 4. Filters.
        if (victim == enemyKing)
            return MATE_SCORE - ply;
        bool check;
        if (inCheck) {
            check = detectChecks && givesCheck(m);
        } else if (victim == EMPTY && m.promotion == EMPTY) {
            if (!detectChecks || !givesCheck(m) || staticExchangeSign(m) < 0)
                continue;
            check = true;
        } else {
            // Captures that lose material in the exchange are skipped; so are
            // non-checking ones too small to bring the score near alpha
            // (delta pruning), which raise best to their sum.
            const bool mayLose = pieceValue[mover] > pieceValue[victim];  // then the exchange decides
            const int sum = standPat + pieceValue[victim] + pieceValue[m.promotion] + 200;
            // (Both tests combined without jumps: their outcome follows no pattern.)
            const bool deltaPrunable = (sum < a) & (pieceValue[victim] < deltaVictimLimit);
            if (deltaPrunable & (sum <= best)) {
                // Unless it checks, delta pruning skips it with best
                // unchanged, whatever the exchange gives.
                if (!detectChecks || !givesCheck(m) || (mayLose && staticExchangeSign(m) < 0))
                    continue;
                check = true;
            } else {
                if (mayLose && staticExchangeSign(m) < 0)
                    continue;
                check = detectChecks && givesCheck(m);
                if (deltaPrunable && !check) {
                    best = sum;  // above best here
                    continue;
                }
            }
        }

        // 5. Search the move.
        UndoInfo undo;
        pos.makeMove(m, undo);
        quiescenceNodes++;
        nodeCount++;
        nodesUntilTimeCheck--;
        const int s = -quiescenceSearch(-beta, -a, ply + 1, depth - 1, check);
        pos.unmakeMove(m, undo);
        // best never exceeds a: a score above a is above best too.
        if (s > a) {
            if (s >= beta)
                return s;
            a = s;
        }
        best = s > best ? s : best;
    }
    return best;
}
