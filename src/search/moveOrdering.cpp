// Static exchange evaluation and the ordering scores of move lists.
#include "search/search.h"

namespace {

// Victim and attacker ranks by piece code.
constexpr int mvvLvaRank[PIECE_COUNT] = {0, 5, 4, 3, 2, 2, 1, 5, 4, 3, 2, 2, 1};

}  // namespace

int Search::staticExchange(const Move& m) {
    Position& pos = position;
    const int from = m.from, to = m.to;
    const int mover = pos.board[from];
    const int victim = pos.board[to];
    const bool moverWhite = isWhitePiece(mover);
    int* gains = exchangeGains;

    // 1. First gain; an en-passant capture lifts the pawn taken.
    const bool enPassant = to == pos.enPassantSquare;
    int liftedSquare = -1;
    if (enPassant) {
        gains[0] = pieceValue[WHITE_PAWN];
        if (mover == WHITE_PAWN)
            liftedSquare = to - 8;
        else if (mover == BLACK_PAWN)
            liftedSquare = to + 8;
        if (liftedSquare >= 0)
            pos.setPieceBoardOnly(liftedSquare, EMPTY);
    } else {
        gains[0] = pieceValue[victim];
        if (gains[0] == pieceValue[WHITE_KING])
            return gains[0];
    }

    // 2. The move on the board only; a promotion stays a pawn here.
    pos.setPieceBoardOnly(from, EMPTY);
    pos.setPieceBoardOnly(to, mover);
    bool white = !moverWhite;

    // 3./4. Alternate the cheapest attackers of the target square.
    U64 occupied = pos.whiteBits | pos.blackBits;
    int current = pieceValue[mover];
    int n = 1;
    while (true) {
        const U64 pawns = pos.pieceBits[white ? WHITE_PAWN : BLACK_PAWN] &
                          (white ? BitBoard::blackPawnAttacks[to] : BitBoard::whitePawnAttacks[to]) & occupied;
        U64 attackers = pawns;
        int value = pieceValue[WHITE_PAWN];
        if (!attackers) {
            attackers = BitBoard::knightAttacks[to] & pos.pieceBits[white ? WHITE_KNIGHT : BLACK_KNIGHT] & occupied;
            value = pieceValue[WHITE_KNIGHT];
        }
        U64 bishopRays = 0, rookRays = 0;
        if (!attackers) {
            bishopRays = BitBoard::bishopAttacks(to, occupied);
            attackers = bishopRays & pos.pieceBits[white ? WHITE_BISHOP : BLACK_BISHOP] & occupied;
            value = pieceValue[WHITE_BISHOP];
        }
        if (!attackers) {
            rookRays = BitBoard::rookAttacks(to, occupied);
            attackers = rookRays & pos.pieceBits[white ? WHITE_ROOK : BLACK_ROOK] & occupied;
            value = pieceValue[WHITE_ROOK];
        }
        if (!attackers) {
            attackers = (bishopRays | rookRays) & pos.pieceBits[white ? WHITE_QUEEN : BLACK_QUEEN] & occupied;
            value = pieceValue[WHITE_QUEEN];
        }
        if (!attackers) {
            attackers = BitBoard::kingAttacks[to] & pos.pieceBits[white ? WHITE_KING : BLACK_KING] & occupied;
            value = pieceValue[WHITE_KING];
        }
        if (!attackers || n >= 63)
            break;
        gains[n++] = current;
        if (current == pieceValue[WHITE_KING])
            break;
        occupied &= ~(1ULL << BitBoard::firstSquare(attackers));
        white = !white;
        current = value;
    }

    // 5. Restore the board.
    pos.setPieceBoardOnly(to, victim);
    pos.setPieceBoardOnly(from, mover);
    if (liftedSquare >= 0)
        pos.setPieceBoardOnly(liftedSquare, mover == WHITE_PAWN ? BLACK_PAWN : WHITE_PAWN);

    // 6. Fold the sequence from its end.
    int f = 0;
    for (int k = n - 1; k >= 1; k--)
        f = gains[k] - f > 0 ? gains[k] - f : 0;
    return gains[0] - f;
}

void Search::assignMoveScores(MoveGen::MoveList& list, int ply, int start) {
    const Position& pos = position;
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
                const int s = staticExchange(m);
                adj = s > 0 ? 100 : s == 0 ? 50 : -50;
            }
            base = (d + adj) * 100;
        }
        const int c = compactKiller(m);
        if (ply < MAX_PLY) {
            if (c == killerMoves[ply].first) {
                m.score = base + 54;
                continue;
            }
            if (c == killerMoves[ply].second) {
                m.score = base + 53;
                continue;
            }
        }
        if (ply >= 2 && ply <= MAX_PLY + 1) {
            if (c == killerMoves[ply - 2].first) {
                m.score = base + 52;
                continue;
            }
            if (c == killerMoves[ply - 2].second) {
                m.score = base + 51;
                continue;
            }
        }
        HistoryEntry& h = historyTable[mover][m.to];
        if (h.cachedScore < 0) {
            const int sum = h.successCount + h.failCount;
            h.cachedScore = sum > 0 ? h.successCount * 49 / sum : 0;
        }
        m.score = base + h.cachedScore;
    }
}

int Search::quiescenceOrderScore(int victim, int mover) { return 8 * mvvLvaRank[victim] - mvvLvaRank[mover]; }
