// Position: the board state with incrementally kept Zobrist keys, bit boards,
// material and piece-square sums. A plain value, copied freely.
#pragma once

#include <cstdint>

#include "chess/bitBoard.h"
#include "chess/move.h"
#include "chess/types.h"
#include "eval/pieceSquareTables.h"

class Position {
public:
    // Data. Fields derived from the board (keys, bit boards, material, sums,
    // king squares) change only through the operations below, which keep
    // them in step; halfMoveClock and fullMoveNumber may be written directly.
    int board[64];
    std::int16_t pstSumMG[PIECE_COUNT];  // 16-bit wrap-around sums
    std::int16_t pstSumEG[PIECE_COUNT];
    U64 pieceBits[PIECE_COUNT];
    U64 whiteBits;
    U64 blackBits;
    bool whiteToMove;
    int halfMoveClock;
    int fullMoveNumber;
    // Largest move counter the FEN reader keeps; larger texts read as this.
    // It lies far above any real game (the 75-move rule ends every game
    // within some 9000 moves) and leaves more than two thousand million
    // moves before either counter could overflow.
    static constexpr int MAX_MOVE_COUNTER = 1000000;
    int castleRights;
    int enPassantSquare;
    U64 hash;
    U64 pawnHash;
    int whiteKingSquare;
    int blackKingSquare;
    int whiteMaterial;  // -9900 + values of all white pieces, king included
    int blackMaterial;
    int whitePawnMaterial;
    int blackPawnMaterial;

    // Zobrist keys, filled once at start-up from zobristRndKeys.
    static const U64 zobristRndKeys[959];
    static U64 pieceKeys[PIECE_COUNT][64];
    static U64 sideKey;
    static U64 castleKeys[16];
    static U64 enPassantKeys[9];
    static U64 halfMoveKeys[101];

    static U64 randomKey(int rndNo);
    static void buildKeys();

    // The empty position: no pieces, white to move, no rights.
    Position();

    U64 occupied() const { return whiteBits | blackBits; }
    bool isEmptySquare(int sq) const { return board[sq] == EMPTY; }

    // Key of every transposition-table access: from a clock of 80 on, the
    // clock (at most 100) is mixed in.
    U64 searchKey() const {
        if (halfMoveClock < 80)
            return hash;
        return hash ^ halfMoveKeys[halfMoveClock < 100 ? halfMoveClock : 100];
    }

    static int epKeyIndex(int sq) { return sq < 0 ? 0 : fileOf(sq) + 1; }

    void setPiece(int square, int piece) {
        int old = board[square];
        U64 bit = 1ULL << square;
        board[square] = piece;
        hash ^= pieceKeys[old][square] ^ pieceKeys[piece][square];
        pieceBits[old] &= ~bit;
        pieceBits[piece] |= bit;
        if (old != EMPTY) {
            if (isWhitePiece(old)) {
                whiteMaterial -= pieceValue[old];
                whiteBits &= ~bit;
                if (old == WHITE_PAWN) {
                    whitePawnMaterial -= pieceValue[old];
                    pawnHash ^= pieceKeys[old][square];
                }
            } else {
                blackMaterial -= pieceValue[old];
                blackBits &= ~bit;
                if (old == BLACK_PAWN) {
                    blackPawnMaterial -= pieceValue[old];
                    pawnHash ^= pieceKeys[old][square];
                }
            }
        }
        if (piece != EMPTY) {
            if (isWhitePiece(piece)) {
                whiteMaterial += pieceValue[piece];
                whiteBits |= bit;
                if (piece == WHITE_PAWN) {
                    whitePawnMaterial += pieceValue[piece];
                    pawnHash ^= pieceKeys[piece][square];
                } else if (piece == WHITE_KING) {
                    whiteKingSquare = square;
                }
            } else {
                blackMaterial += pieceValue[piece];
                blackBits |= bit;
                if (piece == BLACK_PAWN) {
                    blackPawnMaterial += pieceValue[piece];
                    pawnHash ^= pieceKeys[piece][square];
                } else if (piece == BLACK_KING) {
                    blackKingSquare = square;
                }
            }
        }
        addPst(old, -PieceSquareTables::pstMG[old][square], -PieceSquareTables::pstEG[old][square]);
        addPst(piece, PieceSquareTables::pstMG[piece][square], PieceSquareTables::pstEG[piece][square]);
    }

    // Moves a non-pawn piece to an empty square.
    void moveNonPawn(int from, int to) {
        int p = board[from];
        hash ^= pieceKeys[p][from] ^ pieceKeys[p][to] ^ pieceKeys[EMPTY][from] ^ pieceKeys[EMPTY][to];
        board[from] = EMPTY;
        board[to] = p;
        U64 change = BitBoard::squareBit(from) | BitBoard::squareBit(to);
        pieceBits[p] ^= change;
        if (isWhitePiece(p)) {
            whiteBits ^= change;
            if (p == WHITE_KING)
                whiteKingSquare = to;
        } else {
            blackBits ^= change;
            if (p == BLACK_KING)
                blackKingSquare = to;
        }
        addPst(p, PieceSquareTables::pstMG[p][to] - PieceSquareTables::pstMG[p][from],
               PieceSquareTables::pstEG[p][to] - PieceSquareTables::pstEG[p][from]);
    }

    // Changes only the board and the bit boards (exchange evaluation).
    void setPieceBoardOnly(int square, int piece) {
        int old = board[square];
        U64 bit = 1ULL << square;
        board[square] = piece;
        pieceBits[old] &= ~bit;
        pieceBits[piece] |= bit;
        if (isWhitePiece(old))
            whiteBits &= ~bit;
        else if (old != EMPTY)
            blackBits &= ~bit;
        if (isWhitePiece(piece))
            whiteBits |= bit;
        else if (piece != EMPTY)
            blackBits |= bit;
    }

    void setEnPassantSquare(int square) {
        if (square == enPassantSquare)
            return;
        hash ^= enPassantKeys[epKeyIndex(enPassantSquare)] ^ enPassantKeys[epKeyIndex(square)];
        enPassantSquare = square;
    }

    void setWhiteMove(bool white) {
        if (white != whiteToMove) {
            hash ^= sideKey;
            whiteToMove = white;
        }
    }

    void setCastleRights(int mask) {
        if (mask == castleRights)  // the keys would cancel
            return;
        hash ^= castleKeys[castleRights] ^ castleKeys[mask];
        castleRights = mask;
    }

    // The rook's squares in a castling move, told by the king's two-square
    // step (short when the king moves to the higher file).
    struct CastlingRook {
        int from, to;
    };
    static CastlingRook castlingRook(int kingFrom, int kingTo) {
        return kingTo > kingFrom ? CastlingRook{kingFrom + 3, kingFrom + 1} : CastlingRook{kingFrom - 4, kingFrom - 1};
    }

    // The castle right tied to a corner square, 0 for any other square.
    static int cornerRight(int square) {
        switch (square) {
        case A1: return CASTLE_WHITE_LONG;
        case H1: return CASTLE_WHITE_SHORT;
        case A8: return CASTLE_BLACK_LONG;
        case H8: return CASTLE_BLACK_SHORT;
        default: return 0;
        }
    }

    void removeCastleRight(int square) {
        if (const int right = cornerRight(square))
            setCastleRights(castleRights & ~right);
    }

    void makeMove(const Move& move, UndoInfo& undo);
    // searchKey() of the position makeMove(move) would leave, worked out
    // without making the move, so that its table slot can start loading early.
    U64 searchKeyAfter(const Move& move) const;
    void unmakeMove(const Move& move, const UndoInfo& undo);

    // Whole-object comparison of every field (used by tests and checks).
    friend bool operator==(const Position& a, const Position& b);

private:
    // The piece p on from goes to to, arriving as newPiece (p itself, or the
    // promotion piece), and takes captured (EMPTY for none): the same result
    // as setPiece(from, EMPTY) followed by setPiece(to, newPiece).
    void movePieceOnto(int from, int to, int p, int newPiece, int captured) {
        const U64 fromBit = BitBoard::squareBit(from), toBit = BitBoard::squareBit(to);
        board[from] = EMPTY;
        board[to] = newPiece;
        hash ^= pieceKeys[p][from] ^ pieceKeys[EMPTY][from] ^ pieceKeys[captured][to] ^ pieceKeys[newPiece][to];
        pieceBits[p] &= ~fromBit;
        pieceBits[captured] &= ~toBit;
        pieceBits[newPiece] |= toBit;
        const bool white = isWhitePiece(p);
        if (white) {
            whiteBits ^= fromBit | toBit;
            blackBits &= ~toBit;
            whiteMaterial += pieceValue[newPiece] - pieceValue[p];
            blackMaterial -= pieceValue[captured];
        } else {
            blackBits ^= fromBit | toBit;
            whiteBits &= ~toBit;
            blackMaterial += pieceValue[newPiece] - pieceValue[p];
            whiteMaterial -= pieceValue[captured];
        }
        if (p == WHITE_PAWN || p == BLACK_PAWN) {
            (white ? whitePawnMaterial : blackPawnMaterial) -= pieceValue[p];
            pawnHash ^= pieceKeys[p][from];
            if (newPiece == p) {
                (white ? whitePawnMaterial : blackPawnMaterial) += pieceValue[p];
                pawnHash ^= pieceKeys[p][to];
            }
        } else if (newPiece == WHITE_KING) {
            whiteKingSquare = to;
        } else if (newPiece == BLACK_KING) {
            blackKingSquare = to;
        }
        if (captured == WHITE_PAWN || captured == BLACK_PAWN) {
            (white ? blackPawnMaterial : whitePawnMaterial) -= pieceValue[captured];
            pawnHash ^= pieceKeys[captured][to];
        }
        addPst(p, -PieceSquareTables::pstMG[p][from], -PieceSquareTables::pstEG[p][from]);
        addPst(captured, -PieceSquareTables::pstMG[captured][to], -PieceSquareTables::pstEG[captured][to]);
        addPst(newPiece, PieceSquareTables::pstMG[newPiece][to], PieceSquareTables::pstEG[newPiece][to]);
    }

    // The reverse of a move's main step: p back on from, captured (or
    // EMPTY) back on to, which holds moved. Boards, bit sets, king squares
    // and piece-square sums only: the caller restores keys and material.
    void moveBack(int from, int to, int p, int moved, int captured) {
        const U64 fromBit = BitBoard::squareBit(from), toBit = BitBoard::squareBit(to);
        board[to] = captured;
        board[from] = p;
        pieceBits[moved] &= ~toBit;
        pieceBits[p] |= fromBit;
        pieceBits[captured] |= toBit;
        if (isWhitePiece(p)) {
            whiteBits ^= fromBit | toBit;
            if (captured != EMPTY)
                blackBits |= toBit;
        } else {
            blackBits ^= fromBit | toBit;
            if (captured != EMPTY)
                whiteBits |= toBit;
        }
        if (p == WHITE_KING)
            whiteKingSquare = from;
        else if (p == BLACK_KING)
            blackKingSquare = from;
        addPst(moved, -PieceSquareTables::pstMG[moved][to], -PieceSquareTables::pstEG[moved][to]);
        addPst(captured, PieceSquareTables::pstMG[captured][to], PieceSquareTables::pstEG[captured][to]);
        addPst(p, PieceSquareTables::pstMG[p][from], PieceSquareTables::pstEG[p][from]);
    }

    void addPst(int piece, int mg, int eg) {
        pstSumMG[piece] = static_cast<std::int16_t>(static_cast<std::uint16_t>(pstSumMG[piece]) + static_cast<std::uint16_t>(mg));
        pstSumEG[piece] = static_cast<std::int16_t>(static_cast<std::uint16_t>(pstSumEG[piece]) + static_cast<std::uint16_t>(eg));
    }
};

// makeMove and unmakeMove lie on the hottest path; defined inline here so
// every caller (move generation, perft, the search) expands them.
inline void Position::makeMove(const Move& move, UndoInfo& undo) {
    const int from = move.from, to = move.to, promotion = move.promotion;
    const int p = board[from];
    const int captured = board[to];
    const bool mover = whiteToMove;
    undo.capturedPiece = captured;
    undo.castleRights = castleRights;
    undo.enPassantSquare = enPassantSquare;
    undo.halfMoveClock = halfMoveClock;
    undo.hash = hash;
    undo.pawnHash = pawnHash;
    undo.whiteMaterial = whiteMaterial;
    undo.blackMaterial = blackMaterial;
    undo.whitePawnMaterial = whitePawnMaterial;
    undo.blackPawnMaterial = blackPawnMaterial;
    const int ep = enPassantSquare;
    if (ep != -1) {
        hash ^= enPassantKeys[0] ^ enPassantKeys[fileOf(ep) + 1];
        enPassantSquare = -1;
    }
    if (captured != EMPTY || p == WHITE_PAWN || p == BLACK_PAWN) {
        halfMoveClock = 0;
        if (p == WHITE_PAWN) {
            if (to - from == 16) {
                if (BitBoard::whiteDoublePushEpMask[fileOf(to)] & pieceBits[BLACK_PAWN])
                    setEnPassantSquare(from + 8);
            } else if (to == ep) {
                setPiece(ep - 8, EMPTY);
            }
        } else if (p == BLACK_PAWN) {
            if (from - to == 16) {
                if (BitBoard::blackDoublePushEpMask[fileOf(to)] & pieceBits[WHITE_PAWN])
                    setEnPassantSquare(from - 8);
            } else if (to == ep) {
                setPiece(ep + 8, EMPTY);
            }
        } else if (p == WHITE_KING || p == BLACK_KING) {
            setCastleRights(castleRights & (mover ? ~3 : ~12));
        }
        movePieceOnto(from, to, p, promotion != EMPTY ? promotion : p, captured);
    } else {
        halfMoveClock++;
        if (p == WHITE_KING || p == BLACK_KING) {
            if (to == from + 2 || to == from - 2) {
                const CastlingRook rook = castlingRook(from, to);
                moveNonPawn(rook.from, rook.to);
            }
            setCastleRights(castleRights & (mover ? ~3 : ~12));
        }
        moveNonPawn(from, to);
    }
    if (castleRights != 0) {
        const int ownRook = mover ? WHITE_ROOK : BLACK_ROOK;
        const int oppRook = mover ? BLACK_ROOK : WHITE_ROOK;
        if (p == ownRook && (from == A1 || from == H1 || from == A8 || from == H8))
            removeCastleRight(from);
        if (captured == oppRook && (to == A1 || to == H1 || to == A8 || to == H8))
            removeCastleRight(to);
    }
    if (!mover)
        fullMoveNumber++;
    hash ^= sideKey;
    whiteToMove = !mover;
}

// The key makeMove would leave, for the keys only. Expanded at its calls:
// out of line, its register saves cost more than its common path. Every
// move changes the same four piece keys (a quiet move takes EMPTY off its
// to-square); pawn and king moves then add their special steps.
[[gnu::always_inline]] inline U64 Position::searchKeyAfter(const Move& move) const {
    const int from = move.from, to = move.to, promotion = move.promotion;
    const int p = board[from];
    const int captured = board[to];
    const bool mover = whiteToMove;
    const int ep = enPassantSquare;
    const int newPiece = promotion != EMPTY ? promotion : p;
    U64 h = hash ^ sideKey ^ pieceKeys[p][from] ^ pieceKeys[EMPTY][from] ^ pieceKeys[captured][to] ^
            pieceKeys[newPiece][to];
    int rights = castleRights;
    if (ep != -1)
        h ^= enPassantKeys[0] ^ enPassantKeys[fileOf(ep) + 1];
    const bool pawn = pieceType(p) == pieceType(WHITE_PAWN);
    if (pawn) {
        if (p == WHITE_PAWN) {
            if (to - from == 16) {
                if (BitBoard::whiteDoublePushEpMask[fileOf(to)] & pieceBits[BLACK_PAWN])
                    h ^= enPassantKeys[0] ^ enPassantKeys[epKeyIndex(from + 8)];
            } else if (to == ep) {
                h ^= pieceKeys[board[ep - 8]][ep - 8] ^ pieceKeys[EMPTY][ep - 8];
            }
        } else {
            if (from - to == 16) {
                if (BitBoard::blackDoublePushEpMask[fileOf(to)] & pieceBits[WHITE_PAWN])
                    h ^= enPassantKeys[0] ^ enPassantKeys[epKeyIndex(from - 8)];
            } else if (to == ep) {
                h ^= pieceKeys[board[ep + 8]][ep + 8] ^ pieceKeys[EMPTY][ep + 8];
            }
        }
    } else if (p == WHITE_KING || p == BLACK_KING) {
        // A king step of two squares is castling; the rook moves too.
        if (to == from + 2 || to == from - 2) {
            const CastlingRook rook = castlingRook(from, to);
            const int r = board[rook.from];
            h ^= pieceKeys[r][rook.from] ^ pieceKeys[r][rook.to] ^ pieceKeys[EMPTY][rook.from] ^ pieceKeys[EMPTY][rook.to];
        }
        rights &= mover ? ~3 : ~12;
    }
    if (rights != 0) {
        const int ownRook = mover ? WHITE_ROOK : BLACK_ROOK;
        const int oppRook = mover ? BLACK_ROOK : WHITE_ROOK;
        if (p == ownRook)
            rights &= ~cornerRight(from);
        if (captured == oppRook)
            rights &= ~cornerRight(to);
    }
    if (rights != castleRights)
        h ^= castleKeys[castleRights] ^ castleKeys[rights];
    const int clock = captured != EMPTY || pawn ? 0 : halfMoveClock + 1;
    if (clock < 80)
        return h;
    return h ^ halfMoveKeys[clock < 100 ? clock : 100];
}

inline void Position::unmakeMove(const Move& move, const UndoInfo& undo) {
    whiteToMove = !whiteToMove;
    const bool mover = whiteToMove;
    const int from = move.from, to = move.to;
    const int moved = board[to];
    const int p = move.promotion != EMPTY ? (mover ? WHITE_PAWN : BLACK_PAWN) : moved;
    moveBack(from, to, p, moved, undo.capturedPiece);
    castleRights = undo.castleRights;
    enPassantSquare = undo.enPassantSquare;
    halfMoveClock = undo.halfMoveClock;
    if (!mover)
        fullMoveNumber--;
    if (p == (mover ? WHITE_KING : BLACK_KING)) {
        if (to == from + 2 || to == from - 2) {
            const CastlingRook rook = castlingRook(from, to);
            moveNonPawn(rook.to, rook.from);
        }
    }
    if (to == enPassantSquare) {
        if (p == WHITE_PAWN)
            setPiece(to - 8, BLACK_PAWN);
        else if (p == BLACK_PAWN)
            setPiece(to + 8, WHITE_PAWN);
    }
    // The rare steps above also update keys and material; all of them are
    // now put back as they were before the move.
    hash = undo.hash;
    pawnHash = undo.pawnHash;
    whiteMaterial = undo.whiteMaterial;
    blackMaterial = undo.blackMaterial;
    whitePawnMaterial = undo.whitePawnMaterial;
    blackPawnMaterial = undo.blackPawnMaterial;
}
