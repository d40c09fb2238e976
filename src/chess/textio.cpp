/*
 * Turns positions and moves into text and back: FEN, algebraic notation, coordinate notation and a
 * plain board diagram. Algebraic notation has one writer, formatMove, and parseMove has no grammar
 * of its own: it formats the legal moves and compares the results with the input, so a change to
 * the written form also changes what is accepted. The callers see two kinds of failure: parseFen
 * throws ChessParseError, while the move parsers return an empty Move. Several functions take a
 * Position that is not const because the mate test plays a move on it and takes it back.
 */
#include "chess/textio.h"

#include <algorithm>
#include <vector>

#include "chess/util.h"

namespace {

// EMPTY doubles as the answer for "not a piece letter"; parseFen turns it into an error.
int pieceFromFenLetter(char c) {
    switch (c) {
    case 'K': return WHITE_KING;
    case 'Q': return WHITE_QUEEN;
    case 'R': return WHITE_ROOK;
    case 'B': return WHITE_BISHOP;
    case 'N': return WHITE_KNIGHT;
    case 'P': return WHITE_PAWN;
    case 'k': return BLACK_KING;
    case 'q': return BLACK_QUEEN;
    case 'r': return BLACK_ROOK;
    case 'b': return BLACK_BISHOP;
    case 'n': return BLACK_KNIGHT;
    case 'p': return BLACK_PAWN;
    default: return EMPTY;
    }
}

// Indexed by piece code, so the order must follow the piece constants, with the blank standing for
// EMPTY. The extra element holds the terminating zero.
const char fenLetters[PIECE_COUNT + 1] = " KQRBNPkqrbnp";

// Accepts a piece of either colour, since pieceType drops the colour. Anything but queen, rook,
// bishop or knight gives an empty string, so an ordinary move gets no suffix.
std::string promotionLetterUci(int promotion) {
    switch (pieceType(promotion)) {
    case 2: return "q";
    case 3: return "r";
    case 4: return "b";
    case 5: return "n";
    default: return "";
    }
}

}  // namespace

// The bounds are tested before the write because column + 8 * row would otherwise name a square on
// another rank or off the board.
void TextIO::placeFenPiece(Position& pos, int column, int row, int piece) {
    if (row < 0)
        throw ChessParseError("Too many rows");
    if (column > 7)
        throw ChessParseError("Too many columns");
    if ((piece == WHITE_PAWN || piece == BLACK_PAWN) && (row == 0 || row == 7))
        throw ChessParseError("Pawn on first/last rank");
    pos.setPiece(column + 8 * row, piece);
}

// Placement and side to move are required. A missing castling field means no rights, and missing
// counters keep the values a new Position has. The checks at the end need the complete position,
// so they must stay after the fields are read.
Position TextIO::parseFen(const std::string& fen) {
    Position pos;
    std::vector<std::string> words;
    splitWords(fen, words);
    if (words.size() < 2)
        throw ChessParseError("Too few spaces");

    // FEN starts with rank 8, hence row 7 first. For "4k3" the digit moves column to 4, the king
    // lands on e8 (column 4, row 7) and the last digit brings column to 8.
    int row = 7, column = 0;
    for (char c : words[0]) {
        if (c == '/') {
            row--;
            column = 0;
        } else if (c >= '1' && c <= '8') {
            column += c - '0';
        } else {
            int piece = pieceFromFenLetter(c);
            if (piece == EMPTY)
                throw ChessParseError("Invalid piece");
            placeFenPiece(pos, column, row, piece);
            column++;
        }
    }

    pos.setWhiteMove(words[1][0] == 'w');

    int castleMask = 0;
    if (words.size() > 2) {
        for (char c : words[2]) {
            switch (c) {
            case '-': break;
            case 'K': castleMask |= CASTLE_WHITE_SHORT; break;
            case 'Q': castleMask |= CASTLE_WHITE_LONG; break;
            case 'k': castleMask |= CASTLE_BLACK_SHORT; break;
            case 'q': castleMask |= CASTLE_BLACK_LONG; break;
            default: throw ChessParseError("Invalid castling flags");
            }
        }
    }
    pos.setCastleRights(castleMask);

    if (words.size() > 3) {
        const std::string& ep = words[3];
        if (ep != "-") {
            if (ep.size() < 2)
                throw ChessParseError("Invalid en passant square");
            int file = ep[0] - 'a';
            int rank = ep[1] - '1';
            // A field of two or more characters that names no square, such as "x9", counts as no
            // en passant square and raises no error; a single character other than "-" was
            // rejected above.
            int sq = (file >= 0 && file <= 7 && rank >= 0 && rank <= 7) ? squareOf(file, rank) : -1;
            pos.setEnPassantSquare(sq);
        }
    }

    if (words.size() > 4)
        parseInt(words[4], pos.halfMoveClock);
    if (words.size() > 5)
        parseInt(words[5], pos.fullMoveNumber);
    pos.halfMoveClock = std::min(pos.halfMoveClock, Position::MAX_MOVE_COUNTER);
    pos.fullMoveNumber = std::min(pos.fullMoveNumber, Position::MAX_MOVE_COUNTER);

    // Kings are counted before the check test below, which has a clear meaning only with one king
    // on each side.
    int whiteKings = 0, blackKings = 0;
    for (int sq = 0; sq < 64; sq++) {
        if (pos.board[sq] == WHITE_KING)
            whiteKings++;
        else if (pos.board[sq] == BLACK_KING)
            blackKings++;
    }
    if (whiteKings != 1)
        throw ChessParseError("White must have exactly one king");
    if (blackKings != 1)
        throw ChessParseError("Black must have exactly one king");

    // With the side to move switched on a copy, the check test asks about the side that has just
    // moved. If its king is attacked, the other side could capture it at once, which no legal game
    // allows.
    Position other = pos;
    other.setWhiteMove(!pos.whiteToMove);
    if (MoveGen::isInCheck(other))
        throw ChessParseError("King capture possible");

    // Generates legal moves, so it has to wait until the kings have been verified.
    clearUnusableEnPassant(pos);
    return pos;
}

// Keeps the en passant square only if a legal en passant capture exists. After 1. e4 a FEN may
// give e3, but with no black pawn on d4 or f4 the square is cleared, so the position equals one
// given with "-".
void TextIO::clearUnusableEnPassant(Position& pos) {
    const int ep = pos.enPassantSquare;
    if (ep == -1)
        return;
    // Only a square behind a pawn that can just have made a double step is
    // kept: right rank, empty, the opposing pawn in front of it. Anything
    // else would make Position::makeMove remove the wrong piece.
    const bool white = pos.whiteToMove;
    // The pawn that made the double step. With White to move and ep on e6 (44) it stands on e5
    // (36).
    const int pawnSq = white ? ep - 8 : ep + 8;
    // The rank test must come first: for an ep on the first or last rank pawnSq can lie off the
    // board, and the short circuit keeps it from being used as an index.
    bool plausible = rankOf(ep) == (white ? 5 : 2) && pos.board[ep] == EMPTY &&
                     pos.board[pawnSq] == (white ? BLACK_PAWN : WHITE_PAWN);
    if (plausible) {
        const int ownPawn = white ? WHITE_PAWN : BLACK_PAWN;
        MoveGen::MoveList legal = MoveGen::legalMoves(pos);
        for (int i = 0; i < legal.size; i++) {
            const Move& m = legal.moves[i];
            // Testing for a pawn is enough to recognise the capture: the opposing pawn stands
            // directly behind the target from the mover's view, so no straight push can reach it.
            // Since the list holds legal moves, a capture that would expose the own king does not
            // count.
            if (m.to == ep && pos.board[m.from] == ownPawn)
                return;
        }
    }
    pos.setEnPassantSquare(-1);
}

std::string TextIO::toFen(const Position& pos) {
    std::string fen;
    for (int rank = 7; rank >= 0; rank--) {
        int emptyCount = 0;
        for (int file = 0; file < 8; file++) {
            int p = pos.board[squareOf(file, rank)];
            VELTRIN_ASSERT(p >= 0 && p < PIECE_COUNT);
            if (p == EMPTY) {
                emptyCount++;
                continue;
            }
            // Empty squares are written as one digit just before the next piece, or at the end of
            // the rank. A lone black king on e8 gives "4", "k", then "3".
            if (emptyCount > 0) {
                fen += char('0' + emptyCount);
                emptyCount = 0;
            }
            fen += fenLetters[p];
        }
        if (emptyCount > 0)
            fen += char('0' + emptyCount);
        if (rank > 0)
            fen += '/';
    }
    fen += pos.whiteToMove ? " w " : " b ";
    std::string castle;
    if (pos.castleRights & CASTLE_WHITE_SHORT) castle += 'K';
    if (pos.castleRights & CASTLE_WHITE_LONG) castle += 'Q';
    if (pos.castleRights & CASTLE_BLACK_SHORT) castle += 'k';
    if (pos.castleRights & CASTLE_BLACK_LONG) castle += 'q';
    fen += castle.empty() ? "-" : castle;
    fen += ' ';
    fen += pos.enPassantSquare < 0 ? "-" : squareName(pos.enPassantSquare);
    fen += ' ';
    fen += intToString(pos.halfMoveClock);
    fen += ' ';
    fen += intToString(pos.fullMoveNumber);
    return fen;
}

std::string TextIO::squareName(int square) {
    std::string s;
    s += char('a' + fileOf(square));
    s += char('1' + rankOf(square));
    return s;
}

// Both colours give capitals, and pawns give an empty string because algebraic notation leaves
// their letter out.
std::string TextIO::pieceLetter(int piece) {
    switch (piece) {
    case WHITE_KING: case BLACK_KING: return "K";
    case WHITE_QUEEN: case BLACK_QUEEN: return "Q";
    case WHITE_ROOK: case BLACK_ROOK: return "R";
    case WHITE_BISHOP: case BLACK_BISHOP: return "B";
    case WHITE_KNIGHT: case BLACK_KNIGHT: return "N";
    default: return "";
    }
}

std::string TextIO::stripCheckMark(const std::string& text) {
    if (!text.empty() && (text.back() == '+' || text.back() == '#'))
        return text.substr(0, text.size() - 1);
    return text;
}

// Works on a copy so that the caller's position stays const. It builds the legal list on each
// call; code that formats many moves of one position can call formatMove with a shared list.
std::string TextIO::moveToText(const Position& pos, const Move& move, bool longForm) {
    Position copy = pos;
    MoveGen::MoveList legal = MoveGen::legalMoves(copy);
    return formatMove(copy, move, longForm, legal);
}

// Expects a legal move of pos, and legal must be the full legal list of the same position, since
// it decides how the origin square is spelled out. On return pos is as it was.
std::string TextIO::formatMove(Position& pos, const Move& move, bool longForm, const MoveGen::MoveList& legal) {
    std::string text;
    const int p = pos.board[move.from];
    const int ownPawn = pos.whiteToMove ? WHITE_PAWN : BLACK_PAWN;
    // An en passant capture lands on an empty square, so it needs the second test.
    const bool capture = pos.board[move.to] != EMPTY || (p == ownPawn && move.to == pos.enPassantSquare);
    const bool castle = (move.from == E1 && p == WHITE_KING && (move.to == G1 || move.to == C1)) ||
                        (move.from == E8 && p == BLACK_KING && (move.to == G8 || move.to == C8));
    if (castle) {
        text = fileOf(move.to) == 6 ? "O-O" : "O-O-O";
    } else {
        text = pieceLetter(p);
        if (longForm) {
            text += squareName(move.from);
            text += capture ? "x" : "-";
        } else {
            if (p == ownPawn) {
                if (capture)
                    text += char('a' + fileOf(move.from));
            } else {
                // The counts include the move itself, so n > 1 means another piece of the same
                // kind can reach the target. Knights on b1 and f3 going to d2 have nFile 1, giving
                // "Nbd2". Rooks on a1 and a5 going to a3 have nFile 2 and nRank 1, giving "R1a3".
                // File and rank are both written when neither alone is enough. A pinned piece that
                // may not move is not in the list and causes no extra letter.
                int n = 0, nFile = 0, nRank = 0;
                for (int i = 0; i < legal.size; i++) {
                    const Move& m = legal.moves[i];
                    if (pos.board[m.from] == p && m.to == move.to) {
                        n++;
                        if (fileOf(m.from) == fileOf(move.from)) nFile++;
                        if (rankOf(m.from) == rankOf(move.from)) nRank++;
                    }
                }
                if (n > 1) {
                    if (nFile < 2) {
                        text += char('a' + fileOf(move.from));
                    } else if (nRank > 1) {
                        text += char('a' + fileOf(move.from));
                        text += char('1' + rankOf(move.from));
                    } else {
                        text += char('1' + rankOf(move.from));
                    }
                }
            }
            if (capture)
                text += "x";
        }
        text += squareName(move.to);
        // Written without "=", as in "e8Q"; parseMove drops that sign from its input to match.
        if (move.promotion != EMPTY)
            text += pieceLetter(move.promotion);
    }
    // The move is played only when it gives check, to see whether a reply exists. Stalemate
    // therefore gets no mark.
    if (MoveGen::moveGivesCheck(pos, move)) {
        UndoInfo undo;
        pos.makeMove(move, undo);
        MoveGen::MoveList replies = MoveGen::legalMoves(pos);
        text += replies.size > 0 ? "+" : "#";
        pos.unmakeMove(move, undo);
    }
    return text;
}

// Tries an exact match first, then an unambiguous prefix, each with the given case before ignoring
// case. Returns an empty Move when nothing fits or a prefix fits several moves.
Move TextIO::parseMove(Position& pos, const std::string& text) {
    std::string s;
    for (char c : text)
        if (c != '=')
            s += c;
    if (s.empty())
        return Move();

    MoveGen::MoveList legal = MoveGen::legalMoves(pos);

    const char last = s.back();
    // A mark narrows the candidates to moves that carry the same one, so "Qh5+" does not find a
    // queen move that mates. The mark is then removed, as the comparisons below work on text
    // without it.
    if (last == '+' || last == '#') {
        MoveGen::MoveList kept;
        for (int i = 0; i < legal.size; i++) {
            std::string longText = formatMove(pos, legal.moves[i], true, legal);
            if (!longText.empty() && longText.back() == last)
                kept.moves[kept.size++] = legal.moves[i];
        }
        legal = kept;
        s.pop_back();
    }

    // Case matters in the first pass because "bxc3" is a pawn capture and "Bxc3" a bishop capture;
    // in lower case the two look the same.
    for (int pass = 0; pass < 2; pass++) {
        const std::string wanted = pass == 0 ? s : toLower(s);
        for (int i = 0; i < legal.size; i++) {
            const Move& m = legal.moves[i];
            std::string longText = stripCheckMark(formatMove(pos, m, true, legal));
            std::string shortText = stripCheckMark(formatMove(pos, m, false, legal));
            if (pass == 1) {
                longText = toLower(longText);
                shortText = toLower(shortText);
            }
            if (wanted == longText || wanted == shortText)
                return m;
        }
    }

    // In the starting position "Nf" finds Nf3, while "N" fits four moves and gives an empty Move.
    // A second hit ends the search at once, without the lower-case pass.
    for (int pass = 0; pass < 2; pass++) {
        const std::string wanted = pass == 0 ? s : toLower(s);
        int hits = 0;
        Move found;
        for (int i = 0; i < legal.size; i++) {
            const Move& m = legal.moves[i];
            std::string longText = stripCheckMark(moveToText(pos, m, true));
            std::string shortText = stripCheckMark(moveToText(pos, m, false));
            if (pass == 1) {
                longText = toLower(longText);
                shortText = toLower(shortText);
            }
            if (longText.compare(0, wanted.size(), wanted) == 0 || shortText.compare(0, wanted.size(), wanted) == 0) {
                if (++hits > 1)
                    return Move();
                found = m;
            }
        }
        if (hits == 1)
            return found;
    }
    return Move();
}

// Checks the form alone, as there is no position to test against; whether the move is legal is
// left to the caller.
Move TextIO::parseUciMove(const std::string& text) {
    if (text.size() != 4 && text.size() != 5)
        return Move();
    auto squareAt = [&](size_t i) {
        char f = text[i], r = text[i + 1];
        if (f < 'a' || f > 'h' || r < '1' || r > '8')
            return -1;
        return squareOf(f - 'a', r - '1');
    };
    const int from = squareAt(0), to = squareAt(2);
    if (from < 0 || to < 0)
        return Move();
    int promotion = EMPTY;
    if (text.size() == 5) {
        bool white;
        // The text does not tell the colour of the new piece, so it follows from the target rank:
        // "e7e8q" makes a white queen, "e2e1q" a black one. A fifth character with any other
        // target rank is refused.
        if (rankOf(to) == 7)
            white = true;
        else if (rankOf(to) == 0)
            white = false;
        else
            return Move();
        switch (text[4]) {
        case ' ': break;
        case 'q': promotion = makePiece(2, white); break;
        case 'r': promotion = makePiece(3, white); break;
        case 'b': promotion = makePiece(4, white); break;
        case 'n': promotion = makePiece(5, white); break;
        default: return Move();
        }
    }
    return Move(from, to, promotion, 0);
}

// "0000" is the UCI null move. parseUciMove reads it back as an empty Move, because '0' is not a
// file letter.
std::string TextIO::moveToUci(const Move& move) {
    if (move.isEmpty())
        return "0000";
    return moveToCoordinates(move);
}

std::string TextIO::moveToCoordinates(const Move& move) {
    return squareName(move.from) + squareName(move.to) + promotionLetterUci(move.promotion);
}

std::string TextIO::boardDiagram(const Position& pos) {
    static const char border[] = "    +----+----+----+----+----+----+----+----+\n";
    std::string out = border;
    for (int rank = 7; rank >= 0; rank--) {
        out += "    |";
        for (int file = 0; file < 8; file++) {
            int p = pos.board[squareOf(file, rank)];
            if (p == EMPTY) {
                // Dark squares are dotted: a1 has file + rank = 0, which is even.
                out += (file + rank) % 2 == 0 ? " .. |" : "    |";
            } else {
                out += ' ';
                out += isBlackPiece(p) ? '*' : ' ';
                // pieceLetter is empty for pawns, so "P" is supplied here to keep the cell width;
                // the star before the letter marks a black piece.
                out += pieceType(p) == 6 ? std::string("P") : pieceLetter(p);
                out += " |";
            }
        }
        out += '\n';
        out += border;
    }
    return out;
}
