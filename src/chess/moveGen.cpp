// The four move generators. Their emission order is a contract: the search
// breaks ties of its move ordering in favour of the earlier move.
#include "chess/moveGen.h"

#include <bit>
#include <cstddef>
#include <cstring>

using MoveList = MoveGen::MoveList;

namespace {

// Colour-dependent constants, chosen once per generator call.
template <bool White>
struct Side {
    static constexpr int KING = White ? WHITE_KING : BLACK_KING;
    static constexpr int QUEEN = White ? WHITE_QUEEN : BLACK_QUEEN;
    static constexpr int ROOK = White ? WHITE_ROOK : BLACK_ROOK;
    static constexpr int BISHOP = White ? WHITE_BISHOP : BLACK_BISHOP;
    static constexpr int KNIGHT = White ? WHITE_KNIGHT : BLACK_KNIGHT;
    static constexpr int PAWN = White ? WHITE_PAWN : BLACK_PAWN;
    static constexpr int ENEMY_KING = White ? BLACK_KING : WHITE_KING;
    static constexpr int ENEMY_QUEEN = White ? BLACK_QUEEN : WHITE_QUEEN;
    static constexpr int ENEMY_ROOK = White ? BLACK_ROOK : WHITE_ROOK;
    static constexpr int ENEMY_BISHOP = White ? BLACK_BISHOP : WHITE_BISHOP;
    static constexpr int ENEMY_KNIGHT = White ? BLACK_KNIGHT : WHITE_KNIGHT;
    static constexpr int ENEMY_PAWN = White ? BLACK_PAWN : WHITE_PAWN;
    static constexpr int PUSH = White ? 8 : -8;
    static constexpr int CAPTURE_WEST = White ? 7 : -9;  // towards the a-file
    static constexpr int CAPTURE_EAST = White ? 9 : -7;  // towards the h-file
    static constexpr U64 DOUBLE_RANK = White ? BitBoard::RANK_3 : BitBoard::RANK_6;
    static constexpr U64 SEVENTH_RANK = White ? 0x00ff000000000000ULL : 0x000000000000ff00ULL;
    static constexpr U64 LAST_RANK = White ? BitBoard::RANK_8 : BitBoard::RANK_1;

    static U64 forward(U64 b) { return White ? b << 8 : b >> 8; }
    static U64 westCaptures(U64 pawns) {
        return (White ? pawns << 7 : pawns >> 9) & BitBoard::MASK_NOT_H;
    }
    static U64 eastCaptures(U64 pawns) {
        return (White ? pawns << 9 : pawns >> 7) & BitBoard::MASK_NOT_A;
    }
    // The squares from which a pawn of this side attacks sq.
    static U64 pawnAttackersOf(int sq) {
        return White ? BitBoard::blackPawnAttacks[sq] : BitBoard::whitePawnAttacks[sq];
    }
    static U64 own(const Position& pos) { return White ? pos.whiteBits : pos.blackBits; }
    static U64 opp(const Position& pos) { return White ? pos.blackBits : pos.whiteBits; }
    static int kingSquare(const Position& pos) { return White ? pos.whiteKingSquare : pos.blackKingSquare; }
    static int enemyKingSquare(const Position& pos) { return White ? pos.blackKingSquare : pos.whiteKingSquare; }
};

// A generator's count of the moves in its list. It reads the list's size
// once and stores it once, when the generator returns, so the count stays
// in a register while the moves are stored.
struct Appender {
    MoveList& list;
    int n;

    explicit Appender(MoveList& l) : list(l), n(l.size) {}
    ~Appender() { list.size = n; }
    Appender(const Appender&) = delete;
    Appender& operator=(const Appender&) = delete;

    // Runs append(list) for an out-of-line step that appends through the
    // list itself: the count is stored before and read back after.
    template <typename Append>
    void throughList(Append append) {
        list.size = n;
        append(list);
        n = list.size;
    }
};

// Writes Move(from, to, EMPTY, 0). The two squares go in as one 8-byte
// store, fewer instructions than the compiler's own packing of the pair.
inline void storeMove(Move& m, int from, int to) {
    static_assert(offsetof(Move, to) == offsetof(Move, from) + 4 && std::endian::native == std::endian::little,
                  "from and to form one little-endian pair");
    const U64 squares = U64(unsigned(from)) | U64(unsigned(to)) << 32;
    std::memcpy(static_cast<void*>(&m.from), &squares, sizeof squares);
    m.promotion = EMPTY;
    m.score = 0;
}

// Leaves exactly the capture of the enemy king in the list.
inline void keepKingCapture(Appender& out, int from, int kingSq) {
    out.n = 1;
    out.list.moves[0] = Move(from, kingSq, EMPTY, 0);
}

// Appends one move to each of targets (not empty), by ascending to-square,
// from the square fromOf(to). The stores run into the list's scratch room
// when it fills up; the count kept is at most CAPACITY.
template <typename FromOf>
[[gnu::always_inline]] inline void appendMoves(Appender& out, U64 targets, FromOf fromOf) {
    int n = out.n;
    do {
        const int to = BitBoard::firstSquare(targets);
        storeMove(out.list.moves[n++], fromOf(to), to);
        targets &= targets - 1;
    } while (targets);
    out.n = n < MoveList::CAPACITY ? n : MoveList::CAPACITY;
}

// Appends one move per target of a piece. Returns true (with the list reset
// to the king capture) when the enemy king is among the targets. This and
// addPawnGroup are expanded at every call (the compiler's own choice leaves
// some calls out of line); both leave at their first test when there is
// nothing to add, as most pieces in the capture generators.
[[gnu::always_inline]] inline bool addPieceMoves(Appender& out, int from, U64 targets, U64 enemyKing, int enemyKingSq) {
    if (!targets)
        return false;
    if (targets & enemyKing) {
        keepKingCapture(out, from, enemyKingSq);
        return true;
    }
    appendMoves(out, targets, [from](int) { return from; });
    return false;
}

enum class PromoSet { ALL, QUEEN_KNIGHT };

// The promotions of a pawn group, by ascending to-square. Kept out of line:
// the groups that promote are few, and the common path stays short.
[[gnu::noinline]] void addPromotions(MoveList& list, U64 promo, int step, PromoSet promos) {
    for (; promo; promo &= promo - 1) {
        int to = BitBoard::firstSquare(promo);
        int from = to - step;
        bool white = to >= 56;
        list.add(from, to, makePiece(2, white));  // queen
        list.add(from, to, makePiece(5, white));  // knight
        if (promos == PromoSet::ALL) {
            list.add(from, to, makePiece(3, white));  // rook
            list.add(from, to, makePiece(4, white));  // bishop
        }
    }
}

// Appends one pawn group (all pawns moved by the same step): promotions
// first, ascending, then the other to-squares. Capture groups apply the
// king-capture rule first.
template <bool White>
[[gnu::always_inline]] inline bool addPawnGroup(Appender& out, U64 toSquares, int step, PromoSet promos,
                                                bool capture, U64 enemyKing, int enemyKingSq) {
    if (!toSquares)
        return false;
    if (capture && (toSquares & enemyKing)) {
        keepKingCapture(out, enemyKingSq - step, enemyKingSq);
        return true;
    }
    if (const U64 promo = toSquares & (BitBoard::RANK_1 | BitBoard::RANK_8))
        out.throughList([&](MoveList& list) { addPromotions(list, promo, step, promos); });
    if (const U64 plain = toSquares & ~(BitBoard::RANK_1 | BitBoard::RANK_8))
        appendMoves(out, plain, [step](int to) { return to - step; });
    return false;
}

// Castling moves (short, then long) whose conditions hold. Kept out of
// line: addCastling below calls it only while the side has a right left.
template <bool White>
[[gnu::noinline]] void addCastlingMoves(const Position& pos, MoveList& list, U64 occ) {
    using S = Side<White>;
    const int k = White ? E1 : E8;
    if (S::kingSquare(pos) != k)
        return;
    const int shortBit = White ? CASTLE_WHITE_SHORT : CASTLE_BLACK_SHORT;
    const int longBit = White ? CASTLE_WHITE_LONG : CASTLE_BLACK_LONG;
    const bool shortOpen = (pos.castleRights & shortBit) && !(occ & ((1ULL << (k + 1)) | (1ULL << (k + 2)))) &&
                           pos.board[k + 3] == S::ROOK;
    const bool longOpen = (pos.castleRights & longBit) &&
                          !(occ & ((1ULL << (k - 1)) | (1ULL << (k - 2)) | (1ULL << (k - 3)))) &&
                          pos.board[k - 4] == S::ROOK;
    // The king's own square is tested once for both sides.
    if (!(shortOpen || longOpen) || MoveGen::attackedByOpponent(pos, k))
        return;
    if (shortOpen && !MoveGen::attackedByOpponent(pos, k + 1))
        list.add(k, k + 2, EMPTY);
    if (longOpen && !MoveGen::attackedByOpponent(pos, k - 1))
        list.add(k, k - 2, EMPTY);
}

template <bool White>
[[gnu::always_inline]] inline void addCastling(const Position& pos, Appender& out, U64 occ) {
    const int rights = White ? CASTLE_WHITE_SHORT | CASTLE_WHITE_LONG : CASTLE_BLACK_SHORT | CASTLE_BLACK_LONG;
    if (pos.castleRights & rights)
        out.throughList([&](MoveList& list) { addCastlingMoves<White>(pos, list, occ); });
}

inline U64 queenAttacks(int sq, U64 occ) { return BitBoard::rookAttacks(sq, occ) | BitBoard::bishopAttacks(sq, occ); }

template <bool White>
void genPseudoLegal(const Position& pos, MoveList& list) {
    using S = Side<White>;
    Appender out(list);
    const U64 own = S::own(pos), opp = S::opp(pos), occ = own | opp, empty = ~occ;
    const U64 eKing = pos.pieceBits[S::ENEMY_KING];
    const int eSq = S::enemyKingSquare(pos);
    for (U64 b = pos.pieceBits[S::QUEEN]; b; b &= b - 1) {
        int sq = BitBoard::firstSquare(b);
        if (addPieceMoves(out, sq, queenAttacks(sq, occ) & ~own, eKing, eSq)) return;
    }
    for (U64 b = pos.pieceBits[S::ROOK]; b; b &= b - 1) {
        int sq = BitBoard::firstSquare(b);
        if (addPieceMoves(out, sq, BitBoard::rookAttacks(sq, occ) & ~own, eKing, eSq)) return;
    }
    for (U64 b = pos.pieceBits[S::BISHOP]; b; b &= b - 1) {
        int sq = BitBoard::firstSquare(b);
        if (addPieceMoves(out, sq, BitBoard::bishopAttacks(sq, occ) & ~own, eKing, eSq)) return;
    }
    {
        int sq = S::kingSquare(pos);
        if (addPieceMoves(out, sq, BitBoard::kingAttacks[sq] & ~own, eKing, eSq)) return;
        addCastling<White>(pos, out, occ);
    }
    for (U64 b = pos.pieceBits[S::KNIGHT]; b; b &= b - 1) {
        int sq = BitBoard::firstSquare(b);
        if (addPieceMoves(out, sq, BitBoard::knightAttacks[sq] & ~own, eKing, eSq)) return;
    }
    const U64 pawns = pos.pieceBits[S::PAWN];
    const U64 single = S::forward(pawns) & empty;
    const U64 dbl = S::forward(single & S::DOUBLE_RANK) & empty;
    const U64 targets = opp | MoveGen::enPassantTarget(pos);
    addPawnGroup<White>(out, single, S::PUSH, PromoSet::ALL, false, eKing, eSq);
    addPawnGroup<White>(out, dbl, 2 * S::PUSH, PromoSet::ALL, false, eKing, eSq);
    if (addPawnGroup<White>(out, S::westCaptures(pawns) & targets, S::CAPTURE_WEST, PromoSet::ALL, true, eKing, eSq)) return;
    addPawnGroup<White>(out, S::eastCaptures(pawns) & targets, S::CAPTURE_EAST, PromoSet::ALL, true, eKing, eSq);
}

template <bool White>
void genCheckEvasions(const Position& pos, MoveList& list) {
    using S = Side<White>;
    Appender out(list);
    const U64 own = S::own(pos), opp = S::opp(pos), occ = own | opp, empty = ~occ;
    const U64 eKing = pos.pieceBits[S::ENEMY_KING];
    const int eSq = S::enemyKingSquare(pos);
    const int k = S::kingSquare(pos);
    const U64 checkers = (BitBoard::knightAttacks[k] & pos.pieceBits[S::ENEMY_KNIGHT]) |
                         (BitBoard::rookAttacks(k, occ) & (pos.pieceBits[S::ENEMY_QUEEN] | pos.pieceBits[S::ENEMY_ROOK])) |
                         (BitBoard::bishopAttacks(k, occ) & (pos.pieceBits[S::ENEMY_QUEEN] | pos.pieceBits[S::ENEMY_BISHOP])) |
                         ((White ? BitBoard::whitePawnAttacks[k] : BitBoard::blackPawnAttacks[k]) & pos.pieceBits[S::ENEMY_PAWN]);
    U64 t = 0;
    if (checkers && !(checkers & (checkers - 1)))
        t = checkers | BitBoard::squaresBetween[k][BitBoard::firstSquare(checkers)];
    t |= eKing;
    const U64 pieceTargets = t & ~own;
    for (U64 b = pos.pieceBits[S::QUEEN]; b; b &= b - 1) {
        int sq = BitBoard::firstSquare(b);
        if (addPieceMoves(out, sq, queenAttacks(sq, occ) & pieceTargets, eKing, eSq)) return;
    }
    for (U64 b = pos.pieceBits[S::ROOK]; b; b &= b - 1) {
        int sq = BitBoard::firstSquare(b);
        if (addPieceMoves(out, sq, BitBoard::rookAttacks(sq, occ) & pieceTargets, eKing, eSq)) return;
    }
    for (U64 b = pos.pieceBits[S::BISHOP]; b; b &= b - 1) {
        int sq = BitBoard::firstSquare(b);
        if (addPieceMoves(out, sq, BitBoard::bishopAttacks(sq, occ) & pieceTargets, eKing, eSq)) return;
    }
    if (addPieceMoves(out, k, BitBoard::kingAttacks[k] & ~own, eKing, eSq)) return;
    for (U64 b = pos.pieceBits[S::KNIGHT]; b; b &= b - 1) {
        int sq = BitBoard::firstSquare(b);
        if (addPieceMoves(out, sq, BitBoard::knightAttacks[sq] & pieceTargets, eKing, eSq)) return;
    }
    const U64 pawns = pos.pieceBits[S::PAWN];
    const U64 single = S::forward(pawns) & empty;
    const U64 dbl = S::forward(single & S::DOUBLE_RANK) & empty;
    const U64 targets = (opp & t) | MoveGen::enPassantTarget(pos);
    addPawnGroup<White>(out, single & t, S::PUSH, PromoSet::ALL, false, eKing, eSq);
    addPawnGroup<White>(out, dbl & t, 2 * S::PUSH, PromoSet::ALL, false, eKing, eSq);
    if (addPawnGroup<White>(out, S::westCaptures(pawns) & targets, S::CAPTURE_WEST, PromoSet::ALL, true, eKing, eSq)) return;
    addPawnGroup<White>(out, S::eastCaptures(pawns) & targets, S::CAPTURE_EAST, PromoSet::ALL, true, eKing, eSq);
}

template <bool White>
void genCaptures(const Position& pos, MoveList& list) {
    using S = Side<White>;
    Appender out(list);
    const U64 own = S::own(pos), opp = S::opp(pos), occ = own | opp, empty = ~occ;
    const U64 eKing = pos.pieceBits[S::ENEMY_KING];
    const int eSq = S::enemyKingSquare(pos);
    for (U64 b = pos.pieceBits[S::QUEEN]; b; b &= b - 1) {
        int sq = BitBoard::firstSquare(b);
        if (addPieceMoves(out, sq, queenAttacks(sq, occ) & opp, eKing, eSq)) return;
    }
    for (U64 b = pos.pieceBits[S::ROOK]; b; b &= b - 1) {
        int sq = BitBoard::firstSquare(b);
        if (addPieceMoves(out, sq, BitBoard::rookAttacks(sq, occ) & opp, eKing, eSq)) return;
    }
    for (U64 b = pos.pieceBits[S::BISHOP]; b; b &= b - 1) {
        int sq = BitBoard::firstSquare(b);
        if (addPieceMoves(out, sq, BitBoard::bishopAttacks(sq, occ) & opp, eKing, eSq)) return;
    }
    for (U64 b = pos.pieceBits[S::KNIGHT]; b; b &= b - 1) {
        int sq = BitBoard::firstSquare(b);
        if (addPieceMoves(out, sq, BitBoard::knightAttacks[sq] & opp, eKing, eSq)) return;
    }
    {
        int sq = S::kingSquare(pos);
        if (addPieceMoves(out, sq, BitBoard::kingAttacks[sq] & opp, eKing, eSq)) return;
    }
    const U64 pawns = pos.pieceBits[S::PAWN];
    const U64 targets = opp | MoveGen::enPassantTarget(pos);
    addPawnGroup<White>(out, S::forward(pawns) & empty & S::LAST_RANK, S::PUSH, PromoSet::QUEEN_KNIGHT, false, eKing, eSq);
    if (addPawnGroup<White>(out, S::westCaptures(pawns) & targets, S::CAPTURE_WEST, PromoSet::QUEEN_KNIGHT, true, eKing, eSq)) return;
    addPawnGroup<White>(out, S::eastCaptures(pawns) & targets, S::CAPTURE_EAST, PromoSet::QUEEN_KNIGHT, true, eKing, eSq);
}

template <bool White>
void genCapturesAndChecks(const Position& pos, MoveList& list) {
    using S = Side<White>;
    Appender out(list);
    const U64 own = S::own(pos), opp = S::opp(pos), occ = own | opp, empty = ~occ;
    const U64 eKing = pos.pieceBits[S::ENEMY_KING];
    const int eSq = S::enemyKingSquare(pos);
    const U64 r0 = BitBoard::rookAttacks(eSq, occ);
    const U64 b0 = BitBoard::bishopAttacks(eSq, occ);
    // The king's lines on which a move of an own piece may uncover a check
    // (only their own pieces are read below). A line with no own piece on
    // it, or no own slider to move along it, needs no look-up.
    U64 discovery = 0;
    const U64 rookSliders = pos.pieceBits[S::QUEEN] | pos.pieceBits[S::ROOK];
    const U64 bishopSliders = pos.pieceBits[S::QUEEN] | pos.pieceBits[S::BISHOP];
    if ((r0 & own) && rookSliders && (BitBoard::rookAttacks(eSq, occ & ~r0) & rookSliders))
        discovery |= r0;
    if ((b0 & own) && bishopSliders && (BitBoard::bishopAttacks(eSq, occ & ~b0) & bishopSliders))
        discovery |= b0;

    for (U64 b = pos.pieceBits[S::QUEEN]; b; b &= b - 1) {
        int sq = BitBoard::firstSquare(b);
        U64 t = queenAttacks(sq, occ) & ~own;
        if (!(discovery & (1ULL << sq)))
            t &= r0 | b0 | opp;
        if (addPieceMoves(out, sq, t, eKing, eSq)) return;
    }
    for (U64 b = pos.pieceBits[S::ROOK]; b; b &= b - 1) {
        int sq = BitBoard::firstSquare(b);
        U64 t = BitBoard::rookAttacks(sq, occ) & ~own;
        if (!(discovery & (1ULL << sq)))
            t &= r0 | opp;
        if (addPieceMoves(out, sq, t, eKing, eSq)) return;
    }
    for (U64 b = pos.pieceBits[S::BISHOP]; b; b &= b - 1) {
        int sq = BitBoard::firstSquare(b);
        U64 t = BitBoard::bishopAttacks(sq, occ) & ~own;
        if (!(discovery & (1ULL << sq)))
            t &= b0 | opp;
        if (addPieceMoves(out, sq, t, eKing, eSq)) return;
    }
    {
        int sq = S::kingSquare(pos);
        U64 t = BitBoard::kingAttacks[sq] & (discovery & (1ULL << sq) ? ~own : opp);
        if (addPieceMoves(out, sq, t, eKing, eSq)) return;
        addCastling<White>(pos, out, occ);
    }
    const U64 knightChecks = BitBoard::knightAttacks[eSq];
    for (U64 b = pos.pieceBits[S::KNIGHT]; b; b &= b - 1) {
        int sq = BitBoard::firstSquare(b);
        U64 t = BitBoard::knightAttacks[sq] & ~own;
        if (!(discovery & (1ULL << sq)))
            t &= knightChecks | opp;
        if (addPieceMoves(out, sq, t, eKing, eSq)) return;
    }

    const U64 pawns = pos.pieceBits[S::PAWN];
    const U64 targets = opp | MoveGen::enPassantTarget(pos);
    if (addPawnGroup<White>(out, S::westCaptures(pawns) & targets, S::CAPTURE_WEST, PromoSet::QUEEN_KNIGHT, true, eKing, eSq)) return;
    if (addPawnGroup<White>(out, S::eastCaptures(pawns) & targets, S::CAPTURE_EAST, PromoSet::QUEEN_KNIGHT, true, eKing, eSq)) return;

    const U64 freePawns = pawns & (discovery | S::SEVENTH_RANK);
    U64 single = S::forward(freePawns) & empty;
    addPawnGroup<White>(out, single, S::PUSH, PromoSet::QUEEN_KNIGHT, false, eKing, eSq);
    addPawnGroup<White>(out, S::forward(single & S::DOUBLE_RANK) & empty, 2 * S::PUSH, PromoSet::QUEEN_KNIGHT, false, eKing, eSq);

    const U64 checkSquares = S::pawnAttackersOf(eSq);
    single = S::forward(pawns & ~freePawns) & empty;
    addPawnGroup<White>(out, single & checkSquares, S::PUSH, PromoSet::QUEEN_KNIGHT, false, eKing, eSq);
    addPawnGroup<White>(out, S::forward(single & S::DOUBLE_RANK) & empty & checkSquares, 2 * S::PUSH,
                        PromoSet::QUEEN_KNIGHT, false, eKing, eSq);
}

}  // namespace

void MoveGen::pseudoLegalMoves(const Position& pos, MoveList& list) {
    pos.whiteToMove ? genPseudoLegal<true>(pos, list) : genPseudoLegal<false>(pos, list);
}

void MoveGen::checkEvasions(const Position& pos, MoveList& list) {
    pos.whiteToMove ? genCheckEvasions<true>(pos, list) : genCheckEvasions<false>(pos, list);
}

void MoveGen::pseudoLegalCaptures(const Position& pos, MoveList& list) {
    pos.whiteToMove ? genCaptures<true>(pos, list) : genCaptures<false>(pos, list);
}

void MoveGen::pseudoLegalCapturesAndChecks(const Position& pos, MoveList& list) {
    pos.whiteToMove ? genCapturesAndChecks<true>(pos, list) : genCapturesAndChecks<false>(pos, list);
}
