// Move generation, legality and check detection. MoveGen keeps no state:
// its operations read a Position and append to a caller's MoveList.
#pragma once

#include "chess/bitBoard.h"
#include "chess/move.h"
#include "chess/position.h"

class MoveGen {
public:
    // A fixed-capacity move list with no heap storage. The generators append
    // at size; once the list is full further moves are dropped, so nothing
    // is ever written outside it (only positions with many promoted pieces
    // set up from FEN come near the limit).
    struct MoveList {
        static constexpr int CAPACITY = 256;
        // Scratch room past CAPACITY for the moves of one piece (a queen
        // reaches 27 squares): the generators store a piece's moves with no
        // room check and then cut size back to CAPACITY, which drops exactly
        // the moves add() would drop.
        static constexpr int SCRATCH = 27;
        union {
            Move moves[CAPACITY + SCRATCH];
        };
        int size;

        MoveList() : size(0) {}

        void add(int from, int to, int promotion) {
            if (size < CAPACITY)
                moves[size++] = Move(from, to, promotion, 0);
        }
        void clear() { size = 0; }
    };

    // Every pseudo-legal move, castling included.
    static void pseudoLegalMoves(const Position& pos, MoveList& list);
    // Moves that may answer a check: king moves, and for a single checker
    // captures of it and interpositions; en-passant captures.
    static void checkEvasions(const Position& pos, MoveList& list);
    // Captures and pawn pushes that promote to a queen or a knight.
    static void pseudoLegalCaptures(const Position& pos, MoveList& list);
    // Captures, queen and knight promotions, and the quiet moves that may check.
    static void pseudoLegalCapturesAndChecks(const Position& pos, MoveList& list);

    // True when a piece of the side not to move attacks the square.
    static bool attackedByOpponent(const Position& pos, int square) {
        const U64 occ = pos.whiteBits | pos.blackBits;
        if (pos.whiteToMove) {
            if (BitBoard::knightAttacks[square] & pos.pieceBits[BLACK_KNIGHT]) return true;
            if (BitBoard::kingAttacks[square] & pos.pieceBits[BLACK_KING]) return true;
            if (BitBoard::whitePawnAttacks[square] & pos.pieceBits[BLACK_PAWN]) return true;
            if (BitBoard::bishopAttacks(square, occ) & (pos.pieceBits[BLACK_QUEEN] | pos.pieceBits[BLACK_BISHOP])) return true;
            if (BitBoard::rookAttacks(square, occ) & (pos.pieceBits[BLACK_QUEEN] | pos.pieceBits[BLACK_ROOK])) return true;
        } else {
            if (BitBoard::knightAttacks[square] & pos.pieceBits[WHITE_KNIGHT]) return true;
            if (BitBoard::kingAttacks[square] & pos.pieceBits[WHITE_KING]) return true;
            if (BitBoard::blackPawnAttacks[square] & pos.pieceBits[WHITE_PAWN]) return true;
            if (BitBoard::bishopAttacks(square, occ) & (pos.pieceBits[WHITE_QUEEN] | pos.pieceBits[WHITE_BISHOP])) return true;
            if (BitBoard::rookAttacks(square, occ) & (pos.pieceBits[WHITE_QUEEN] | pos.pieceBits[WHITE_ROOK])) return true;
        }
        return false;
    }

    // The en-passant square as a bit board, empty when there is none;
    // worked out without a branch.
    static U64 enPassantTarget(const Position& pos) {
        const int ep = pos.enPassantSquare;  // -1 when none
        return U64(ep >= 0) << (ep & 63);
    }

    // Whether the side to move is in check.
    static bool isInCheck(const Position& pos) {
        return attackedByOpponent(pos, pos.whiteToMove ? pos.whiteKingSquare : pos.blackKingSquare);
    }

    // Removes the moves that leave the own king attacked, keeping the order.
    static void filterLegal(Position& pos, MoveList& list);
    // The legal moves of pos: every pseudo-legal move in generation order,
    // filtered. pos is made and unmade on, and unchanged on return.
    static MoveList legalMoves(Position& pos) {
        MoveList list;
        pseudoLegalMoves(pos, list);
        filterLegal(pos, list);
        return list;
    }
    // Whether pos has a legal move with the squares and promotion of move.
    static bool isLegal(Position& pos, const Move& move);
    // Whether a pseudo-legal move attacks the enemy king once made.
    static bool moveGivesCheck(const Position& pos, const Move& move);

    // What the gives-check test reads of a position, worked out once for
    // all of its moves (the search makes one per node, so it is kept small).
    struct CheckInfo {
        // By piece type (index 0 king .. 5 pawn): the squares from which a
        // piece of the side to move attacks the enemy king, and for the king
        // and pawns their special targets too.
        U64 checksOrSpecial[6];
        // The squares on which a king or pawn move may be castling, a
        // promotion or an en-passant capture.
        U64 specialTargets;
        // The own pieces that stand alone between the enemy king and an own
        // slider.
        U64 discoverers;
        int enemyKingSquare;

        explicit CheckInfo(const Position& pos);
    };
    // The same answer as moveGivesCheck(pos, move), for info made from pos
    // and a pseudo-legal move: a plain move checks when its piece lands on a
    // checking square or leaves a discovering square off the line to the
    // enemy king; a king or pawn move to a special target takes the full
    // test.
    static bool moveGivesCheck(const Position& pos, const Move& move, const CheckInfo& info) {
        const int from = move.from, to = move.to;
        const int t = pieceType(pos.board[from]);
        const U64 target = 1ULL << to;
        if (info.checksOrSpecial[t - 1] & target) {
            if ((t == 1 || t == 6) && (info.specialTargets & target))
                return moveGivesCheck(pos, move);
            return true;
        }
        return (info.discoverers & (1ULL << from)) &&
               BitBoard::direction(to, info.enemyKingSquare) != BitBoard::direction(from, info.enemyKingSquare);
    }
    // Piece code first met stepping from square (exclusive) by a unit step.
    static int firstPieceAlong(const Position& pos, int square, int step);
};
