// Legality filter and the gives-check test of MoveGen.
#include "chess/moveGen.h"

namespace {

bool isStraight(int d) { return d == 1 || d == -1 || d == 8 || d == -8; }
bool isDiagonal(int d) { return d == 7 || d == -7 || d == 9 || d == -9; }

// First occupied square from sq (exclusive) along d. The caller knows the
// walk ends on the board (the enemy king lies on the line).
int firstOccupiedTowards(const Position& pos, int sq, int d) {
    do {
        sq += d;
    } while (pos.board[sq] == EMPTY);
    return sq;
}

bool isOwn(int piece, bool white) { return white ? isWhitePiece(piece) : isBlackPiece(piece); }

}  // namespace

int MoveGen::firstPieceAlong(const Position& pos, int square, int step) {
    const int dx = BitBoard::stepDx[step + 9];
    const int dy = BitBoard::stepDy[step + 9];
    int x = fileOf(square) + dx;
    int y = rankOf(square) + dy;
    while (x >= 0 && x <= 7 && y >= 0 && y <= 7) {
        int p = pos.board[x + 8 * y];
        if (p != EMPTY)
            return p;
        x += dx;
        y += dy;
    }
    return EMPTY;
}

namespace {

// Whether the side not to move attacks sq when the board has occupancy occ.
bool attackedWithOccupancy(const Position& pos, int sq, U64 occ) {
    if (pos.whiteToMove) {
        return (BitBoard::knightAttacks[sq] & pos.pieceBits[BLACK_KNIGHT]) ||
               (BitBoard::kingAttacks[sq] & pos.pieceBits[BLACK_KING]) ||
               (BitBoard::whitePawnAttacks[sq] & pos.pieceBits[BLACK_PAWN]) ||
               (BitBoard::bishopAttacks(sq, occ) & (pos.pieceBits[BLACK_QUEEN] | pos.pieceBits[BLACK_BISHOP])) ||
               (BitBoard::rookAttacks(sq, occ) & (pos.pieceBits[BLACK_QUEEN] | pos.pieceBits[BLACK_ROOK]));
    }
    return (BitBoard::knightAttacks[sq] & pos.pieceBits[WHITE_KNIGHT]) ||
           (BitBoard::kingAttacks[sq] & pos.pieceBits[WHITE_KING]) ||
           (BitBoard::blackPawnAttacks[sq] & pos.pieceBits[WHITE_PAWN]) ||
           (BitBoard::bishopAttacks(sq, occ) & (pos.pieceBits[WHITE_QUEEN] | pos.pieceBits[WHITE_BISHOP])) ||
           (BitBoard::rookAttacks(sq, occ) & (pos.pieceBits[WHITE_QUEEN] | pos.pieceBits[WHITE_ROOK]));
}

// The pieces of blockers that stand alone between sq and a slider that
// moves along that line (rookSliders on ranks and files, bishopSliders on
// diagonals); rookLines and bishopLines are the rook and bishop attacks
// from sq on occ. The first pieces of blockers met from sq are lifted, and
// a slider seen only then has exactly one of them between it and sq. Lines
// with no blocker on them, or no slider on them on an empty board, need no
// look-up.
[[gnu::always_inline]] inline U64 loneBlockers(int sq, U64 occ, U64 rookLines, U64 bishopLines, U64 blockers, U64 rookSliders,
                 U64 bishopSliders) {
    const U64 rookBlockers = rookLines & blockers, bishopBlockers = bishopLines & blockers;
    U64 snipers = 0;
    if (rookBlockers && (BitBoard::rookLines[sq] & rookSliders))
        snipers |= BitBoard::rookAttacks(sq, occ & ~rookBlockers) & ~rookLines & rookSliders;
    if (bishopBlockers && (BitBoard::bishopLines[sq] & bishopSliders))
        snipers |= BitBoard::bishopAttacks(sq, occ & ~bishopBlockers) & ~bishopLines & bishopSliders;
    U64 lone = 0;
    for (; snipers; snipers &= snipers - 1)
        lone |= BitBoard::squaresBetween[sq][BitBoard::firstSquare(snipers)] & blockers;
    return lone;
}

// Own pieces that stand alone between the own king and an enemy slider.
U64 pinnedPieces(const Position& pos, int k, U64 own, U64 opp) {
    const bool white = pos.whiteToMove;
    const U64 queens = pos.pieceBits[white ? BLACK_QUEEN : WHITE_QUEEN];
    const U64 occ = own | opp;
    return loneBlockers(k, occ, BitBoard::rookAttacks(k, occ), BitBoard::bishopAttacks(k, occ), own,
                        queens | pos.pieceBits[white ? BLACK_ROOK : WHITE_ROOK],
                        queens | pos.pieceBits[white ? BLACK_BISHOP : WHITE_BISHOP]);
}

// Makes the move, tests the mover's king and takes the move back.
bool legalByMaking(Position& pos, const Move& m) {
    const bool white = pos.whiteToMove;
    UndoInfo undo;
    pos.makeMove(m, undo);
    pos.setWhiteMove(white);
    const bool legal = !MoveGen::isInCheck(pos);
    pos.setWhiteMove(!white);
    pos.unmakeMove(m, undo);
    return legal;
}

}  // namespace

// The moves that cannot leave the own king attacked are kept untried (or,
// in check, dropped untried); the rest are tried. When not in check, a try
// is answered from the pin lines and the attacks on the king's destination,
// which gives the same answer as making the move; castling, en passant and
// the capture of a king are made and unmade.
bool MoveGen::isLegal(Position& pos, const Move& move) {
    const MoveList legal = legalMoves(pos);
    for (int i = 0; i < legal.size; i++)
        if (legal.moves[i] == move)
            return true;
    return false;
}

void MoveGen::filterLegal(Position& pos, MoveList& list) {
    const bool white = pos.whiteToMove;
    const int k = white ? pos.whiteKingSquare : pos.blackKingSquare;
    const int enemyKing = white ? pos.blackKingSquare : pos.whiteKingSquare;
    const bool inCheck = isInCheck(pos);
    const U64 own = white ? pos.whiteBits : pos.blackBits;
    const U64 opp = white ? pos.blackBits : pos.whiteBits;
    const U64 occ = own | opp;
    const U64 rays = BitBoard::rookAttacks(k, occ) | BitBoard::bishopAttacks(k, occ);
    const U64 enemyKnights = pos.pieceBits[white ? BLACK_KNIGHT : WHITE_KNIGHT];
    const int ep = pos.enPassantSquare;
    int kept = 0;
    if (!inCheck) {
        const U64 pinned = pinnedPieces(pos, k, own, opp);
        const U64 occWithoutKing = occ & ~(1ULL << k);
        for (int i = 0; i < list.size; i++) {
            const Move& m = list.moves[i];
            bool legal = true;
            if (m.from == k) {
                if (m.to == k + 2 || m.to == k - 2 || m.to == enemyKing)
                    legal = legalByMaking(pos, m);
                else
                    legal = !attackedWithOccupancy(pos, m.to, occWithoutKing);
            } else if (m.to == ep || m.to == enemyKing) {
                legal = legalByMaking(pos, m);
            } else if (pinned & (1ULL << m.from)) {
                legal = BitBoard::direction(k, m.to) == BitBoard::direction(k, m.from);
            }
            if (legal)
                list.moves[kept++] = m;
        }
    } else {
        for (int i = 0; i < list.size; i++) {
            const Move& m = list.moves[i];
            if ((m.from == k || ((rays | enemyKnights) & (1ULL << m.to)) || m.to == ep) && legalByMaking(pos, m))
                list.moves[kept++] = m;
        }
    }
    list.size = kept;
}

MoveGen::CheckInfo::CheckInfo(const Position& pos) {
    const bool white = pos.whiteToMove;
    const int e = white ? pos.blackKingSquare : pos.whiteKingSquare;
    const U64 own = white ? pos.whiteBits : pos.blackBits;
    const U64 occ = pos.whiteBits | pos.blackBits;
    const U64 rookLines = BitBoard::rookAttacks(e, occ);
    const U64 bishopLines = BitBoard::bishopAttacks(e, occ);
    enemyKingSquare = e;
    // A king move of two squares is castling; a pawn move to the last rank
    // promotes, and one to the en-passant square captures en passant.
    const U64 king = 1ULL << (white ? pos.whiteKingSquare : pos.blackKingSquare);
    const U64 kingSpecial = (king << 2) | (king >> 2);
    const U64 pawnSpecial = (white ? BitBoard::RANK_8 : BitBoard::RANK_1) | enPassantTarget(pos);
    specialTargets = kingSpecial | pawnSpecial;
    checksOrSpecial[0] = kingSpecial;
    checksOrSpecial[1] = rookLines | bishopLines;
    checksOrSpecial[2] = rookLines;
    checksOrSpecial[3] = bishopLines;
    checksOrSpecial[4] = BitBoard::knightAttacks[e];
    checksOrSpecial[5] = (white ? BitBoard::blackPawnAttacks[e] : BitBoard::whitePawnAttacks[e]) | pawnSpecial;

    // Own pieces whose leaving their line uncovers an own slider.
    const U64 queens = pos.pieceBits[white ? WHITE_QUEEN : BLACK_QUEEN];
    discoverers = loneBlockers(e, occ, rookLines, bishopLines, own, queens | pos.pieceBits[white ? WHITE_ROOK : BLACK_ROOK],
                               queens | pos.pieceBits[white ? WHITE_BISHOP : BLACK_BISHOP]);
}

bool MoveGen::moveGivesCheck(const Position& pos, const Move& move) {
    const bool white = pos.whiteToMove;
    const int e = white ? pos.blackKingSquare : pos.whiteKingSquare;
    const int enemyKing = white ? BLACK_KING : WHITE_KING;
    const int from = move.from, to = move.to;
    const int p = move.promotion != EMPTY ? move.promotion : pos.board[from];
    const int t = pieceType(p);
    // Whether the walk from sq towards the enemy king (on a common line) meets
    // the king first, read from the occupancy of the squares between.
    const U64 occupied = pos.whiteBits | pos.blackBits;
    auto kingFirstFrom = [&](int sq) { return (BitBoard::squaresBetween[sq][e] & occupied) == 0; };

    // 1. Direct check by the piece on its new square.
    const int d = BitBoard::direction(to, e);
    if (d != 0) {
        if ((isStraight(d) && (t == 2 || t == 3)) || (isDiagonal(d) && (t == 2 || t == 4))) {
            if (kingFirstFrom(to))
                return true;
        } else if (isDiagonal(d) && t == 6) {
            if ((white ? d > 0 : d < 0) && to + d == e)
                return true;
        } else if (!isStraight(d) && !isDiagonal(d) && t == 5) {
            return true;
        }
    }

    // 2. A check uncovered through the from-square.
    const int c = BitBoard::direction(from, e);
    if (c != 0 && c != d && (isStraight(c) || isDiagonal(c))) {
        if (kingFirstFrom(from)) {
            int behind = firstPieceAlong(pos, from, -c);
            if (isOwn(behind, white)) {
                int bt = pieceType(behind);
                if (bt == 2 || (bt == 3 && isStraight(c)) || (bt == 4 && isDiagonal(c)))
                    return true;
            }
        }
    }

    // 3. A promotion whose new line runs back through the vacated square.
    if (move.promotion != EMPTY && c != 0 && c == d) {
        if ((isDiagonal(c) && (t == 2 || t == 4)) || (isStraight(c) && (t == 2 || t == 3))) {
            if (kingFirstFrom(from))
                return true;
        }
        return false;
    }

    // 4. Castling: the rook's rank and file from its new square, on the
    // board after the move.
    if (t == 1 && (to == from + 2 || to == from - 2)) {
        const Position::CastlingRook rook = Position::castlingRook(from, to);
        const U64 after = occupied ^ (1ULL << from) ^ (1ULL << to) ^ (1ULL << rook.from) ^ (1ULL << rook.to);
        return (BitBoard::rookAttacks(rook.to, after) & (1ULL << e)) != 0;
    }

    // 5. En passant: lines opened through the captured pawn's square.
    if (t == 6 && pos.board[to] == EMPTY && fileOf(to) != fileOf(from)) {
        const int x = from + (fileOf(to) - fileOf(from));
        const int ed = BitBoard::direction(x, e);
        if (isDiagonal(ed)) {
            if (pos.board[firstOccupiedTowards(pos, x, ed)] == enemyKing) {
                int behind = firstPieceAlong(pos, x, -ed);
                if (isOwn(behind, white) && (pieceType(behind) == 2 || pieceType(behind) == 4))
                    return true;
            }
        } else if (ed == 1 || ed == -1) {
            const int lo = x < from ? x : from;
            const int hi = x < from ? from : x;
            const int start = ed == 1 ? hi : lo;
            const int back = ed == 1 ? lo : hi;
            if (pos.board[firstOccupiedTowards(pos, start, ed)] == enemyKing) {
                int behind = firstPieceAlong(pos, back, -ed);
                if (isOwn(behind, white) && (pieceType(behind) == 2 || pieceType(behind) == 3))
                    return true;
            }
        }
    }
    return false;
}
