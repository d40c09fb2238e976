// Conversions between positions or moves and text: FEN in and out, UCI,
// short algebraic, long and coordinate move text, and the ASCII board.
#pragma once

#include <string>

#include "chess/chessParseError.h"
#include "chess/moveGen.h"
#include "chess/position.h"

// FEN of the standard start position.
inline constexpr char startFen[] = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

class TextIO {
public:
    // Reads a FEN text; throws ChessParseError with a fixed message.
    static Position parseFen(const std::string& fen);
    static void placeFenPiece(Position& pos, int column, int row, int piece);
    // Drops an en-passant square that no pawn of the side to move can use.
    static void clearUnusableEnPassant(Position& pos);
    static std::string toFen(const Position& pos);

    // Short (longForm false) or long text of a legal move of pos.
    static std::string moveToText(const Position& pos, const Move& move, bool longForm);
    // The same with a given list of legal moves for the disambiguation;
    // pos is made and unmade on, and unchanged on return.
    static std::string formatMove(Position& pos, const Move& move, bool longForm, const MoveGen::MoveList& legal);
    // The legal move of pos that the text names, or the empty move.
    static Move parseMove(Position& pos, const std::string& text);
    // Move from UCI text without looking at a position; empty when malformed.
    static Move parseUciMove(const std::string& text);
    static std::string moveToUci(const Move& move);
    static std::string moveToCoordinates(const Move& move);

    static std::string squareName(int square);
    static std::string pieceLetter(int piece);
    static std::string stripCheckMark(const std::string& text);
    static std::string boardDiagram(const Position& pos);
};
