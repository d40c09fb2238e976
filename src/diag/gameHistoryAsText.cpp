// The console game's moves as text, for inspection in a debugger.
#include "console/game.h"

#include "chess/textio.h"
#include "chess/util.h"

void Game::historyAsText(std::vector<std::string>& out) const {
    out.clear();
    Position p = firstPosition();
    out.push_back(TextIO::toFen(p));
    std::string text;
    for (const Move& m : playedMoves) {
        text += " ";
        text += TextIO::moveToText(p, m, false);
        UndoInfo undo;
        p.makeMove(m, undo);
    }
    out.push_back(text);
    out.push_back(intToString(static_cast<int>(playedMoves.size()) - currentIndex));
}
