/*
 * Runs a chess game between two players from text lines: a line is tried as a command first and,
 * if no handler accepts it, as a move while the game is in play. The moves on the board are the
 * first currentIndex entries of the played list. Undo steps back through them with the stored
 * records, redo steps forward again, and a new move cuts off whatever could still be redone.
 * Whether the game is over is derived from the position together with the resignation and draw
 * states, and earlier positions are rebuilt by unmaking moves on a copy.
 */
#include "console/game.h"

#include <bit>
#include <iomanip>
#include <iostream>
#include <sstream>
#include <utility>

#include "chess/moveGen.h"
#include "chess/perft.h"
#include "chess/textio.h"
#include "chess/util.h"
#include "eval/evaluate.h"

namespace {

// With start position 0, rfind can match at index 0 only, so the rest of the line is not searched.
bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// Reads the number argument of a command; says so when there is none.
bool readNumber(const std::string& arg, int& value) {
    if (parseInt(arg, value))
        return true;
    std::cout << "Can not parse number: " << arg << std::endl;
    return false;
}

// The result a finished game's move list ends with; empty while it goes on.
const char* resultText(GameState state) {
    switch (state) {
    case InPlay: return "";
    case WhiteWonByMate:
    case BlackResigned: return "1-0";
    case BlackWonByMate:
    case WhiteResigned: return "0-1";
    case StalemateWhiteToMove:
    case StalemateBlackToMove:
    case RepetitionDraw:
    case FiftyMoveDraw:
    case InsufficientMaterialDraw:
    case AgreedDraw: return "1/2-1/2";
    }
    VELTRIN_ASSERT(false);  // no GameState
    return "";
}

// A command's argument: the text after its first blank; a command without
// a blank is its own argument ("book" alone has the argument "book").
std::string commandArgument(const std::string& cmd) {
    CommandWords words = splitAtFirstBlank(cmd);
    return words.hasArgument ? std::move(words.argument) : cmd;
}

}  // namespace

// The commands in the order they are tried; the first match decides. Each
// has its word, whether the line only has to begin with it, and its handler.
struct Game::Commands {
    struct Entry {
        const char* word;
        bool prefix;
        bool (Game::*run)(const std::string& arg);
    };
    // "setpos ", "draw " and "perft " include the blank, so the bare words match nothing here.
    // "book" and "time" do not, so the bare word reaches its handler with itself as argument and
    // is refused there.
    static constexpr Entry table[] = {
        {"new", false, &Game::newCommand},
        {"undo", false, &Game::undoCommand},
        {"redo", false, &Game::redoCommand},
        {"swap", false, &Game::swapCommand},
        {"go", false, &Game::swapCommand},
        {"list", false, &Game::listCommand},
        {"setpos ", true, &Game::setposCommand},
        {"getpos", false, &Game::getposCommand},
        {"draw ", true, &Game::drawCommand},
        {"resign", false, &Game::resignCommand},
        {"book", true, &Game::bookCommand},
        {"time", true, &Game::timeCommand},
        {"perft ", true, &Game::perftCommand},
    };
};

Game::Game(std::shared_ptr<Player> white, std::shared_ptr<Player> black)
    : whiteSide(std::move(white)), blackSide(std::move(black)) {
    // The qualified name states what holds in a constructor anyway: no override of a derived class
    // runs. Both players must be in place by now, because the handler for "new" uses them.
    Game::runCommand("new");
}

bool Game::runCommand(const std::string& cmd) {
    for (const Commands::Entry& c : Commands::table) {
        // The handler's answer is returned as it is, so a refused argument such as "book maybe"
        // makes handleInput try the whole line as a move.
        if (c.prefix ? startsWith(cmd, c.word) : cmd == c.word)
            return (this->*c.run)(commandArgument(cmd));
    }
    return false;
}

bool Game::handleInput(const std::string& line) {
    if (runCommand(line))
        return true;
    if (currentState() != InPlay)
        return false;
    // parseMove takes a modifiable position, so it gets a copy and the game's own stays untouched.
    Position p = position;
    const Move move = TextIO::parseMove(p, line);
    if (move.isEmpty())
        return false;
    playMove(move);
    return true;
}

// The move must be legal in position; that is not checked here. With five moves played and two
// undone, currentIndex is 3: entries 3 and 4 are dropped, the new move becomes entry 3, and
// currentIndex ends at 4 with nothing left to redo.
void Game::playMove(const Move& move) {
    // The new state is made aside and then committed, so that a failure
    // (out of memory) leaves the game as it was.
    Position next = position;
    UndoInfo undo;
    next.makeMove(move, undo);
    // samePosition compares en-passant squares, so one that no pawn can use would make equal
    // positions count as different and hide a repetition.
    TextIO::clearUnusableEnPassant(next);
    const size_t n = static_cast<size_t>(currentIndex) + 1;
    // With room for currentIndex + 1 entries in each list, the push_backs below need no
    // allocation, so no list can end up longer than another.
    playedMoves.reserve(n);
    undoRecords.reserve(n);
    offeredDraw.reserve(n);

    playedMoves.erase(playedMoves.begin() + currentIndex, playedMoves.end());
    undoRecords.erase(undoRecords.begin() + currentIndex, undoRecords.end());
    offeredDraw.erase(offeredDraw.begin() + currentIndex, offeredDraw.end());
    playedMoves.push_back(move);
    undoRecords.push_back(undo);
    // The offer is tied to this move and the pending flag then cleared, so that the next move does
    // not repeat it.
    offeredDraw.push_back(drawOfferPending);
    position = next;
    drawOfferPending = false;
    currentIndex++;
}

GameState Game::currentState() const {
    Position p = position;
    const MoveGen::MoveList legal = MoveGen::legalMoves(p);
    if (legal.size == 0) {
        // Without a legal move, check alone separates mate from stalemate, and the side to move is
        // the loser.
        if (MoveGen::isInCheck(p))
            return p.whiteToMove ? BlackWonByMate : WhiteWonByMate;
        return p.whiteToMove ? StalemateWhiteToMove : StalemateBlackToMove;
    }

    const U64* bits = p.pieceBits;
    const U64 heavyOrPawns = bits[WHITE_QUEEN] | bits[WHITE_ROOK] | bits[WHITE_PAWN] | bits[BLACK_QUEEN] |
                             bits[BLACK_ROOK] | bits[BLACK_PAWN];
    if (heavyOrPawns == 0) {
        const U64 bishops = bits[WHITE_BISHOP] | bits[BLACK_BISHOP];
        const U64 knights = bits[WHITE_KNIGHT] | bits[BLACK_KNIGHT];
        // Bare kings, or a single bishop or knight on the whole board. Two knights make 2 and do
        // not end the game here.
        if (std::popcount(bishops | knights) <= 1)
            return InsufficientMaterialDraw;
        // No knight, and every bishop on squares of one colour.
        const bool oneColour = (bishops & Evaluate::DARK_SQUARES) == 0 || (bishops & Evaluate::LIGHT_SQUARES) == 0;
        // Bishops of one square colour can never attack the other colour, however many there are
        // and whoever owns them. Bishops on c1 and f8 are both on dark squares, so this is a draw;
        // with c1 and c8 play goes on.
        if (knights == 0 && oneColour)
            return InsufficientMaterialDraw;
    }

    if (resignState != InPlay)
        return resignState;
    // Still InPlay when no draw was claimed or agreed, which makes this the ordinary answer for a
    // running game too.
    return drawState;
}

std::string Game::stateText(GameState state) const {
    // drawCommand sets this text whenever it sets one of the two claimed draws, and only those two
    // messages show it, so a text from an earlier claim does not appear.
    const std::string claim = drawClaimText.empty() ? "" : " [" + drawClaimText + "]";
    switch (state) {
    case InPlay: return "";
    case WhiteWonByMate: return "Game over, white mates!";
    case BlackWonByMate: return "Game over, black mates!";
    case StalemateWhiteToMove:
    case StalemateBlackToMove: return "Game over, draw by stalemate!";
    case RepetitionDraw: return "Game over, draw by repetition!" + claim;
    case FiftyMoveDraw: return "Game over, draw by 50 move rule!" + claim;
    case InsufficientMaterialDraw: return "Game over, draw by impossibility of mate!";
    case AgreedDraw: return "Game over, draw by agreement!";
    case WhiteResigned: return "Game over, white resigns!";
    case BlackResigned: return "Game over, black resigns!";
    }
    VELTRIN_ASSERT(false);  // no GameState
    return "";
}

// Swaps at most once: when neither player is human the sides still change, and the side to move is
// still not human.
void Game::giveMoveToHuman() {
    if (!playerToMove().isHuman())
        std::swap(whiteSide, blackSide);
}

std::uint64_t Game::perftCount(Position& pos, int depth) { return perft(pos, depth); }

bool Game::samePosition(const Position& a, const Position& b) {
    for (int sq = 0; sq < 64; sq++)
        if (a.board[sq] != b.board[sq])
            return false;
    return a.whiteToMove == b.whiteToMove && a.castleRights == b.castleRights &&
           a.enPassantSquare == b.enPassantSquare;
}

Position Game::firstPosition() const {
    Position p = position;
    // Newest move first, since an undo record fits only the position right after its own move.
    for (int i = currentIndex - 1; i >= 0; i--)
        p.unmakeMove(playedMoves[static_cast<size_t>(i)], undoRecords[static_cast<size_t>(i)]);
    return p;
}

bool Game::newCommand(const std::string&) {
    // Everything that may fail comes before the first change.
    const Position start = TextIO::parseFen(startFen);
    whiteSide->clearHashTable();
    blackSide->clearHashTable();
    playedMoves.clear();
    undoRecords.clear();
    offeredDraw.clear();
    currentIndex = 0;
    resignState = InPlay;
    drawState = InPlay;
    drawOfferPending = false;
    position = start;
    // Has to follow the assignment of position, from which playerToMove reads whose turn it is.
    giveMoveToHuman();
    return true;
}

bool Game::undoCommand(const std::string&) {
    if (currentIndex < 1) {
        std::cout << "Nothing to undo" << std::endl;
        return true;
    }
    currentIndex--;
    position.unmakeMove(playedMoves[static_cast<size_t>(currentIndex)],
                        undoRecords[static_cast<size_t>(currentIndex)]);
    drawOfferPending = false;
    // A resignation or draw belonged to the later position; left in place, it would keep the game
    // over after the move is taken back.
    drawState = InPlay;
    resignState = InPlay;
    // The turn has passed to the other side, so swapping keeps the same player at the move. A
    // human with White who undoes once after e4 e5 now plays Black; a second undo gives White
    // back.
    return runCommand("swap");
}

bool Game::redoCommand(const std::string&) {
    if (currentIndex >= static_cast<int>(playedMoves.size())) {
        std::cout << "Nothing to redo" << std::endl;
        return true;
    }
    const size_t i = static_cast<size_t>(currentIndex);
    Position next = position;
    UndoInfo undo;
    next.makeMove(playedMoves[i], undo);
    // As when the move was first played, so that the position is the same.
    TextIO::clearUnusableEnPassant(next);
    // The lists keep their length and only currentIndex advances, so any later moves can still be
    // redone.
    undoRecords[i] = undo;
    position = next;
    currentIndex++;
    drawOfferPending = false;
    return runCommand("swap");
}

// Also serves "go": exchanging the players hands the move to the one who was waiting.
bool Game::swapCommand(const std::string&) {
    std::swap(whiteSide, blackSide);
    return true;
}

// Replays the game on a copy from its first position, because the short text of a move depends on
// the position it is played in.
bool Game::listCommand(const std::string&) {
    Position p = firstPosition();
    // Collecting the text here keeps the width and alignment settings out of std::cout.
    std::ostringstream out;
    std::string left, right;
    auto addLine = [&](int moveNumber) {
        out << std::right << std::setw(3) << moveNumber << ".  " << std::left << std::setw(10) << left << ' '
            << std::setw(10) << right << '\n';
        left.clear();
        right.clear();
    };
    for (int i = 0; i < currentIndex; i++) {
        const Move& m = playedMoves[static_cast<size_t>(i)];
        std::string text = TextIO::moveToText(p, m, false);
        if (offeredDraw[static_cast<size_t>(i)])
            text += " (d)";
        if (p.whiteToMove) {
            left = text;
        } else {
            right = text;
            // Only a game set up with Black to move gets here without a White move; its first line
            // then shows "..." in White's column.
            if (left.empty())
                left = "...";
            addLine(p.fullMoveNumber);
        }
        UndoInfo undo;
        p.makeMove(m, undo);
    }
    // addLine empties left, so text remaining here is a last White move without a reply.
    if (!left.empty())
        addLine(p.fullMoveNumber);

    if (const char* result = resultText(currentState()); *result)
        out << result << '\n';
    std::cout << out.str() << std::flush;
    return true;
}

bool Game::setposCommand(const std::string& fen) {
    Position p;
    try {
        // Parsed before anything changes, so a bad FEN leaves the current game as it was.
        p = TextIO::parseFen(fen);
    } catch (const ChessParseError& e) {
        std::cout << "Invalid FEN: " << fen << " (" << e.what() << ")" << std::endl;
        return true;
    }
    // "new" clears the lists and states but also sets the start position, so the parsed one must
    // go in afterwards. The players are then checked again, as "new" arranged them for White to
    // move.
    runCommand("new");
    position = p;
    giveMoveToHuman();
    return true;
}

bool Game::getposCommand(const std::string&) {
    std::cout << TextIO::toFen(position) << std::endl;
    return true;
}

// A claim that does not hold is not refused: it turns into a draw offer, and the move named with
// it is played.
bool Game::drawCommand(const std::string& arg) {
    if (currentState() != InPlay)
        return true;
    // From here on the game is in play, so a legal move that goes with an
    // offer is played at once, as handleInput would play it.
    if (startsWith(arg, "rep") || startsWith(arg, "50")) {
        const bool repetition = startsWith(arg, "rep");
        Move move;
        // "rep Nf3" splits into "rep" and "Nf3". If the second part names no legal move, move
        // stays empty and the claim is judged on the current position.
        if (const CommandWords words = splitAtFirstBlank(arg); words.hasArgument) {
            Position p = position;
            move = TextIO::parseMove(p, words.argument);
        }
        const bool withMove = !move.isEmpty();
        Position after = position;
        if (withMove) {
            UndoInfo undo;
            after.makeMove(move, undo);
        }
        // The clock counts single moves of either side, so 100 means fifty by each. At 99, a claim
        // with a quiet move reaches 100 and holds.
        const bool valid = repetition ? repetitionClaimValid(after, withMove) : after.halfMoveClock >= 100;
        if (valid) {
            drawState = repetition ? RepetitionDraw : FiftyMoveDraw;
            // The text is made from position, where the move is legal; a valid claim ends the game
            // without playing the move.
            drawClaimText = withMove ? TextIO::moveToText(position, move, false) : "";
        } else {
            // Set before playMove, which stores it with the move. Without a move the offer waits
            // for the next one played.
            drawOfferPending = true;
            if (withMove)
                playMove(move);
        }
        return true;
    }
    if (startsWith(arg, "offer ")) {
        drawOfferPending = true;
        Position p = position;
        if (const Move move = TextIO::parseMove(p, splitAtFirstBlank(arg).argument); !move.isEmpty())
            playMove(move);
        return true;
    }
    if (arg == "accept") {
        // Only the last move on the board counts, so an offer lapses once the opponent replies
        // with a move. The list may hold redoable moves beyond it, hence currentIndex - 1 and not
        // its last element.
        if (currentIndex > 0 && offeredDraw[static_cast<size_t>(currentIndex) - 1])
            drawState = AgreedDraw;
        return true;
    }
    return false;
}

bool Game::repetitionClaimValid(const Position& claimed, bool withMove) const {
    // The claimed position counts as its first occurrence; then come the
    // current position (when a move leads away from it) and every earlier one.
    int count = 1;
    Position p = position;
    // Without a move, position is the claimed position itself and already counted; comparing it
    // would count it twice.
    if (withMove && samePosition(p, claimed))
        count++;
    for (int i = currentIndex - 1; i >= 0; i--) {
        p.unmakeMove(playedMoves[static_cast<size_t>(i)], undoRecords[static_cast<size_t>(i)]);
        if (samePosition(p, claimed))
            count++;
    }
    // After Nf3 Nf6 Ng1 Ng8 Nf3 Nf6 Ng1 from the start, claiming with Ng8 counts the claimed
    // position, the one after the first Ng8 and the start position: 3, so the claim holds.
    return count >= 3;
}

bool Game::resignCommand(const std::string&) {
    // In a finished game the command is accepted but changes nothing, so a result already reached
    // stands.
    if (currentState() == InPlay)
        resignState = position.whiteToMove ? WhiteResigned : BlackResigned;
    return true;
}

bool Game::bookCommand(const std::string& arg) {
    if (arg != "on" && arg != "off")
        return false;
    whiteSide->enableBook(arg == "on");
    blackSide->enableBook(arg == "on");
    return true;
}

bool Game::timeCommand(const std::string& arg) {
    int t;
    if (!readNumber(arg, t))
        return false;
    // 0 answers at once; a negative time would mean no limit to the search.
    if (t < 0) {
        std::cout << "Can not set a negative thinking time: " << t << std::endl;
        return true;
    }
    // One number serves as both the minimum and the maximum: "time 5000" gives each player 5000 ms
    // for both.
    whiteSide->setTimeLimits(t, t);
    blackSide->setTimeLimits(t, t);
    return true;
}

bool Game::perftCommand(const std::string& arg) {
    int depth;
    if (!readNumber(arg, depth))
        return false;
    if (depth < 0) {
        std::cout << "Can not run perft to a negative depth: " << depth << std::endl;
        return true;
    }
    Position p = position;
    const std::int64_t t0 = currentTimeMs();
    const std::uint64_t n = perftCount(p, depth);
    const double seconds = static_cast<double>(currentTimeMs() - t0) * 0.001;
    std::ostringstream line;
    // A stream of its own keeps the fixed three-digit format out of std::cout; 1234 ms prints as
    // t=1.234s.
    line << "perft(" << depth << ") = " << n << ", t=" << std::fixed << std::setprecision(3) << seconds << "s";
    std::cout << line.str() << std::endl;
    return true;
}
