// Static exchange evaluation and the ordering scores of move lists.
#include "search/search.h"

#include <algorithm>
#include <climits>
#include <type_traits>

namespace {

int signOf(int v) { return (v > 0) - (v < 0); }

// One side's piece sets (indexed by the white piece codes) and the
// squares from which its pawns attack a square.
struct SideAttackers {
    const U64* pieces;
    const U64* pawnSquares;
};

[[gnu::always_inline]] inline SideAttackers sideAttackers(const Position& pos, bool white) {
    constexpr int COLOUR_OFFSET = BLACK_KING - WHITE_KING;
    return {pos.pieceBits + COLOUR_OFFSET * !white, white ? BitBoard::blackPawnAttacks : BitBoard::whitePawnAttacks};
}

// The side's pieces of the cheapest kind that attack the target square
// through the occupancy, their value in value; none when empty.
[[gnu::always_inline]] inline U64 cheapestAttacker(const SideAttackers& side, int to, U64 occupied, int& value) {
    const U64* pieces = side.pieces;
    U64 attackers = pieces[WHITE_PAWN] & side.pawnSquares[to] & occupied;
    value = pieceValue[WHITE_PAWN];
    if (attackers)
        return attackers;
    attackers = pieces[WHITE_KNIGHT] & BitBoard::knightAttacks[to] & occupied;
    value = pieceValue[WHITE_KNIGHT];
    if (attackers)
        return attackers;
    // No slider off the lines of the square attacks it, so the rays of
    // a side with no slider on them stay empty.
    U64 bishopRays = 0, rookRays = 0;
    const U64 queens = pieces[WHITE_QUEEN];
    const U64 bishops = pieces[WHITE_BISHOP];
    if ((bishops | queens) & BitBoard::bishopLines[to] & occupied)
        bishopRays = BitBoard::bishopAttacks(to, occupied);
    attackers = bishopRays & bishops & occupied;
    value = pieceValue[WHITE_BISHOP];
    if (attackers)
        return attackers;
    const U64 rooks = pieces[WHITE_ROOK];
    if ((rooks | queens) & BitBoard::rookLines[to] & occupied)
        rookRays = BitBoard::rookAttacks(to, occupied);
    attackers = rookRays & rooks & occupied;
    value = pieceValue[WHITE_ROOK];
    if (attackers)
        return attackers;
    attackers = (bishopRays | rookRays) & queens & occupied;
    value = pieceValue[WHITE_QUEEN];
    if (attackers)
        return attackers;
    value = pieceValue[WHITE_KING];
    return pieces[WHITE_KING] & BitBoard::kingAttacks[to] & occupied;
}

}  // namespace

// Works on a copy of the occupancy: the piece lists are read as they stand,
// since no attack set of the target square contains the target square, and
// the squares emptied by the exchange are masked off by the occupancy.
//
// The value is the mover's material balance after the sequence, where each
// side may stop instead of capturing: min(b0, max(b1, min(b2, ...))) over the
// balances b0, b1, ... after each capture, the last one innermost. It is kept
// as a window [low, high] that narrows with each capture; the next capture
// can only move the value within what its balance leaves of the window, so a
// window that closes (or, for signOnly, whose ends share a sign) answers
// before the next attacker is looked for.
template <bool signOnly>
int Search::exchange(const Move& m) {
    const Position& pos = position;
    const int from = m.from, to = m.to;
    const int mover = pos.board[from];
    const int victim = pos.board[to];
    const bool moverWhite = isWhitePiece(mover);
    U64 occupied = pos.whiteBits | pos.blackBits;

    // 1. First gain; an en-passant capture lifts the pawn taken.
    int balance;
    if (to == pos.enPassantSquare) {
        balance = pieceValue[WHITE_PAWN];
        if (mover == WHITE_PAWN)
            occupied &= ~(1ULL << (to - 8));
        else if (mover == BLACK_PAWN)
            occupied &= ~(1ULL << (to + 8));
    } else {
        balance = pieceValue[victim];
        if (balance == pieceValue[WHITE_KING])
            return signOnly ? 1 : balance;
    }

    // 2. The move itself: its from-square empties; a promotion stays a pawn here.
    occupied &= ~(1ULL << from);
    if (mover != EMPTY)
        occupied |= 1ULL << to;

    // 3./4. Alternate the cheapest attackers of the target square, the
    // opponent first. On the opponent's turn a capture lowers the balance
    // and the mover may stop there (a lower end); on the mover's turn it
    // raises it and the opponent may stop there (an upper end). The sequence
    // ending leaves the end the side that captured last set. The two turns
    // are written out apart, so that neither tests whose turn it is.
    constexpr int UNBOUNDED = 1 << 24;
    int low = -UNBOUNDED, high = balance;
    int current = pieceValue[mover];
    const SideAttackers mine = sideAttackers(pos, moverWhite);
    const SideAttackers theirs = sideAttackers(pos, !moverWhite);
    int result;
    // One turn; whether it ends the sequence, its value then in result.
    auto turn = [&](auto opponentTurn) {
        constexpr bool opponent = decltype(opponentTurn)::value;
        const int next = opponent ? balance - current : balance + current;
        const int reachLow = opponent ? std::clamp(next, low, high) : low;
        const int reachHigh = opponent ? high : std::clamp(next, low, high);
        if (reachLow == reachHigh) {
            result = signOnly ? signOf(reachLow) : reachLow;
            return true;
        }
        if (signOnly && (reachHigh < 0 || reachLow > 0)) {
            result = reachHigh < 0 ? -1 : 1;
            return true;
        }
        int value;
        const U64 attackers = cheapestAttacker(opponent ? theirs : mine, to, occupied, value);
        if (!attackers) {  // this side cannot capture
            const int end = opponent ? high : low;
            result = signOnly ? signOf(end) : end;
            return true;
        }

        // The capture; next is inside the window on the side it narrows.
        balance = next;
        if (opponent)
            low = low > next ? low : next;
        else
            high = high < next ? high : next;
        if (current == pieceValue[WHITE_KING]) {  // a king taken ends the sequence
            const int end = opponent ? low : high;
            result = signOnly ? signOf(end) : end;
            return true;
        }
        occupied &= ~(attackers & (0 - attackers));  // the attacker on the lowest square leaves
        current = value;
        return false;
    };
    while (!turn(std::true_type{}) && !turn(std::false_type{})) {
    }
    return result;
}

int Search::staticExchange(const Move& m) { return exchange<false>(m); }

int Search::staticExchangeSign(const Move& m) { return exchange<true>(m); }

void Search::assignMoveScores(MoveGen::MoveList& list, int ply, int start) {
    int keys[PICK_KEY_ROOM];
    assignMoveScores(list, ply, start, keys);
}

int Search::assignMoveScores(MoveGen::MoveList& list, int ply, int start, int* keys) {
    const Position& pos = position;
    // The four killer slots this ply consults, read once; a slot out of
    // reach reads as a value no compact move takes.
    constexpr int NO_SLOT = INT_MIN;
    const bool ownSlots = ply < MAX_PLY;
    const bool earlierSlots = ply >= 2 && ply <= MAX_PLY + 1;
    const int killer1 = ownSlots ? killerMoves[ply].first : NO_SLOT;
    const int killer2 = ownSlots ? killerMoves[ply].second : NO_SLOT;
    const int killer3 = earlierSlots ? killerMoves[ply - 2].first : NO_SLOT;
    const int killer4 = earlierSlots ? killerMoves[ply - 2].second : NO_SLOT;
    // The slots' target squares (bits 6..11 of a compact move): a move to
    // any other square matches no slot, and most moves are told so by one test.
    U64 killerTargets = 0;
    for (const int k : {killer1, killer2, killer3, killer4})
        if (k != NO_SLOT)
            killerTargets |= 1ULL << ((k >> 6) & 63);
    padPickKeys(keys, start, list.size);
    int bestKey = NO_KEY;
    for (int i = start; i < list.size; i++) {
        Move& m = list.moves[i];
        const int victim = pos.board[m.to];
        const int mover = pos.board[m.from];
        int base = 0;
        if (victim != EMPTY || m.promotion != EMPTY) {
            const int d = 8 * mvvLvaRank[victim] - mvvLvaRank[mover];
            int adj;
            if (pieceValue[mover] < pieceValue[victim]) {
                adj = 100;
            } else {
                const int s = staticExchangeSign(m);
                adj = s > 0 ? 100 : s == 0 ? 50 : -50;
            }
            base = (d + adj) * 100;
        }
        int killerScore = -1;
        if ((killerTargets >> m.to) & 1) {
            const int c = compactKiller(m);
            killerScore = c == killer1 ? 54 : c == killer2 ? 53 : c == killer3 ? 52 : c == killer4 ? 51 : -1;
        }
        if (killerScore >= 0) {
            m.score = base + killerScore;
        } else {
            int& score = historyScores[mover][m.to];
            if (score < 0) {
                const HistoryEntry& h = historyTable[mover][m.to];
                const int sum = h.successCount + h.failCount;
                score = sum > 0 ? h.successCount * 49 / sum : 0;
            }
            m.score = base + score;
        }
        bestKey = setPickKey(list, i, keys, bestKey);
    }
    return pickIndex(bestKey);
}

