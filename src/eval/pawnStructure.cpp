// Pawn structure: doubled, island, isolated and backward pawns and the
// passed-pawn bonuses, cached by pawn hash; and the passed-pawn terms that
// depend on the kings and the material left. The cache look-up and the
// bonus scaling run inline (evaluate.h); the king terms, needed only with
// little material left, are here.
#include "eval/evaluate.h"

namespace {

constexpr int PASSED_SCALE_MATERIAL = Evaluate::PASSED_SCALE_MATERIAL;
constexpr int RACE_BONUS = 500;

// Every square on or above (north) / below (south) a square of b, same file.
U64 northFill(U64 b) {
    b |= b << 8;
    b |= b << 16;
    b |= b << 32;
    return b;
}

U64 southFill(U64 b) {
    b |= b >> 8;
    b |= b >> 16;
    b |= b >> 32;
    return b;
}

U64 fileFill(U64 b) { return northFill(b) | southFill(b); }

// Maximal runs of neighbouring files.
int islandCount(int files) { return Evaluate::squaresIn8[files & ~(files >> 1)]; }

// Files with no neighbouring file in the set.
int isolatedCount(int files) { return Evaluate::squaresIn8[files & ~((files << 1) | (files >> 1)) & 0xff]; }

int passedBonusSum(U64 passed, U64 defended, bool white) {
    int sum = 0;
    for (U64 p = passed; p; p &= p - 1) {
        const int rank = rankOf(BitBoard::firstSquare(p));
        sum += Evaluate::passedPawnBonus[white ? rank : 7 - rank];
    }
    return sum + 15 * BitBoard::bitCount(passed & defended);
}

// Distance bonus of a passed pawn whose promotion square is d king moves from
// the defending king, togo pawn moves from promotion.
int kingDistanceBonus(int d, int togo, int opponentPieces) {
    int da = 4 * d;
    if (d > togo)
        da += (d - togo) * (d - togo);
    return da + (-da * opponentPieces) / PASSED_SCALE_MATERIAL;
}

}  // namespace

void Evaluate::computePawnEntry(U64 wp, U64 bp, U64 wPawnAtk, U64 bPawnAtk, PawnScoreEntry& e) {
    const int wFiles = fileSet(wp), bFiles = fileSet(bp);
    int score = -25 * (BitBoard::bitCount(wp) - squaresIn8[wFiles]);
    score += 25 * (BitBoard::bitCount(bp) - squaresIn8[bFiles]);
    score -= 15 * islandCount(wFiles);
    score += 15 * islandCount(bFiles);
    score -= 15 * isolatedCount(wFiles);
    score += 15 * isolatedCount(bFiles);

    // Backward: the square in front is free but attacked by an enemy pawn, a
    // neighbouring own pawn is already one rank ahead, no own pawn can come
    // up to defend it, and no enemy pawn stands on its file.
    const U64 pawns = wp | bp;
    const U64 wBackward = wp & ~(pawns >> 8) &
                          (((wp & BitBoard::MASK_NOT_A) >> 9) | ((wp & BitBoard::MASK_NOT_H) >> 7)) &
                          (bPawnAtk >> 8) & ~northFill(wPawnAtk) & ~fileFill(bp);
    const U64 bBackward = bp & ~(pawns << 8) &
                          (((bp & BitBoard::MASK_NOT_H) << 9) | ((bp & BitBoard::MASK_NOT_A) << 7)) &
                          (wPawnAtk << 8) & ~southFill(bPawnAtk) & ~fileFill(wp);
    score -= 15 * BitBoard::bitCount(wBackward);
    score += 15 * BitBoard::bitCount(bBackward);

    // Passed: nothing of the enemy's pawns on or attacking its path (its own
    // square included), and no own pawn ahead on the file.
    const U64 wPassed = wp & ~southFill(bp | bPawnAtk) & ~southFill(wp >> 8);
    const U64 bPassed = bp & ~northFill(wp | wPawnAtk) & ~northFill(bp << 8);

    e.structureScore = score;
    e.whitePassedBonus = static_cast<std::int16_t>(passedBonusSum(wPassed, wPawnAtk, true));
    e.blackPassedBonus = static_cast<std::int16_t>(passedBonusSum(bPassed, bPawnAtk, false));
    e.whitePassedPawns = wPassed;
    e.blackPassedPawns = bPassed;
}

namespace {

// One colour's passed pawns against the enemy king, from that colour's
// view; with no enemy pieces (enemyPieces 0), the fewest moves to promote
// of a pawn the king cannot catch go to count and its promotion square to
// promotion (both left alone when there is none).
template <bool White>
int passedPawnsVsKing(const Position& pos, U64 passed, int enemyPieces, int& count, int& promotion) {
    const int ownKing = White ? pos.whiteKingSquare : pos.blackKingSquare;
    const int enemyKing = White ? pos.blackKingSquare : pos.whiteKingSquare;
    const bool toMove = pos.whiteToMove == White;
    int score = 0;
    for (U64 p = passed; p; p &= p - 1) {
        const int sq = BitBoard::firstSquare(p);
        const int ranksLeft = White ? 7 - rankOf(sq) : rankOf(sq);
        const int togo = ranksLeft < 5 ? ranksLeft : 5;
        const int target = squareOf(fileOf(sq), White ? 7 : 0);
        const int d = Evaluate::kingDistance(enemyKing, target);
        score += kingDistanceBonus(d, togo, enemyPieces);
        if (enemyPieces == 0 && (toMove ? togo < d : togo < d - 1)) {
            const bool kingInFront = fileOf(ownKing) == fileOf(sq) && (White ? ownKing > sq : ownKing < sq);
            const int moves = togo + (kingInFront ? 1 : 0);
            if (moves < count) {
                count = moves;
                promotion = target;
            }
        }
    }
    return score;
}

}  // namespace

int Evaluate::passedPawnKingTerms(const Position& pos, const Material& m, const PawnScoreEntry& e) {
    int score = 0;
    // Passed pawns against the defending king, and with no defending pieces
    // at all, whether the pawn outruns the king: the count of moves to
    // promote of the fastest such pawn, and where it promotes.
    int whiteCount = 8, blackCount = 8;
    int whitePromotion = -1, blackPromotion = -1;
    const int wk = pos.whiteKingSquare, bk = pos.blackKingSquare;
    if (m.nb < PASSED_SCALE_MATERIAL)
        score += passedPawnsVsKing<true>(pos, e.whitePassedPawns, m.nb, whiteCount, whitePromotion);
    if (m.nw < PASSED_SCALE_MATERIAL)
        score -= passedPawnsVsKing<false>(pos, e.blackPassedPawns, m.nw, blackCount, blackPromotion);

    if (whitePromotion >= 0 && blackPromotion < 0) {
        score += RACE_BONUS;
    } else if (blackPromotion >= 0 && whitePromotion < 0) {
        score -= RACE_BONUS;
    } else if (whitePromotion >= 0) {
        // Both promote: a lead of three plies or more wins the race; a lead
        // of one ply counts only when the first new queen lines up with the
        // enemy king (a common line or a knight's jump).
        const int whitePlies = 2 * whiteCount - (pos.whiteToMove ? 1 : 0);
        const int blackPlies = 2 * blackCount - (pos.whiteToMove ? 0 : 1);
        if (whitePlies < blackPlies - 1)
            score += RACE_BONUS;
        else if (whitePlies == blackPlies - 1)
            score += BitBoard::direction(whitePromotion, bk) != 0 ? RACE_BONUS : 0;
        else if (whitePlies == blackPlies + 1)
            score -= BitBoard::direction(blackPromotion, wk) != 0 ? RACE_BONUS : 0;
        else
            score -= RACE_BONUS;
    }
    return score;
}
