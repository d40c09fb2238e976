// Helper for building and checking EPD test files such as bench/tactics.epd:
// reads one request a line on standard input, "FEN | MOVE..." (the part after
// the bar is optional), and answers one line per request:
//   ok | UCI moves of every legal move | their short algebraic texts | UCI text of each given MOVE ("-" when not legal)
// or "bad | message" when the FEN cannot be read (missing king, the side not
// to move in check, ...). A search driver uses the first list for
// "go ... searchmoves" and the last to translate the listed best moves.
// A request "after FEN | UCI MOVE..." instead plays the given moves from the
// position and answers "ok | FEN of the position reached".
#include <iostream>
#include <string>
#include <vector>

#include "chess/textio.h"
#include "chess/util.h"

int main() {
    std::string line;
    while (std::getline(std::cin, line)) {
        const bool after = line.rfind("after ", 0) == 0;
        if (after)
            line = line.substr(6);
        std::string fen = line, given;
        if (auto bar = line.find('|'); bar != std::string::npos) {
            fen = line.substr(0, bar);
            given = line.substr(bar + 1);
        }
        try {
            Position pos = TextIO::parseFen(trim(fen));
            if (after) {
                std::vector<std::string> words;
                splitWords(given, words);
                std::string error;
                for (const std::string& w : words) {
                    Move m = TextIO::parseUciMove(w);
                    MoveGen::MoveList legal = MoveGen::legalMoves(pos);
                    bool found = false;
                    for (int i = 0; i < legal.size; i++)
                        found = found || legal.moves[i] == m;
                    if (!found) {
                        error = "illegal move " + w;
                        break;
                    }
                    UndoInfo undo;
                    pos.makeMove(m, undo);
                }
                if (error.empty())
                    std::cout << "ok | " << TextIO::toFen(pos) << std::endl;
                else
                    std::cout << "bad | " << error << std::endl;
                continue;
            }
            MoveGen::MoveList legal = MoveGen::legalMoves(pos);
            std::string uci, san, asked;
            for (int i = 0; i < legal.size; i++) {
                if (i > 0) {
                    uci += ' ';
                    san += ' ';
                }
                uci += TextIO::moveToUci(legal.moves[i]);
                san += TextIO::moveToText(pos, legal.moves[i], false);
            }
            std::vector<std::string> words;
            splitWords(given, words);
            for (const std::string& w : words) {
                Move m = TextIO::parseMove(pos, w);
                if (!asked.empty())
                    asked += ' ';
                asked += m.isEmpty() ? std::string("-") : TextIO::moveToUci(m);
            }
            std::cout << "ok | " << uci << " | " << san << " | " << asked << std::endl;
        } catch (const ChessParseError& e) {
            std::cout << "bad | " << e.what() << std::endl;
        }
    }
    return 0;
}
