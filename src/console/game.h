// The console game: the current position, the moves played with what is
// needed to take them back, the draw and resignation state, and the two
// players. Driven one line at a time: a line is a command or a move.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "chess/move.h"
#include "chess/position.h"
#include "console/player.h"

// How the game stands; 0 means it goes on, every other code that it is over.
// The switches over it have no default, so that a state left out of one is
// a warning.
enum GameState : int {
    InPlay = 0,
    WhiteWonByMate = 1,
    BlackWonByMate = 2,
    StalemateWhiteToMove = 3,
    StalemateBlackToMove = 4,
    RepetitionDraw = 5,
    FiftyMoveDraw = 6,
    InsufficientMaterialDraw = 7,
    AgreedDraw = 8,
    WhiteResigned = 9,
    BlackResigned = 10
};

class Game {
public:
    // Starts a new game at the start position, the side to move given to a
    // human player.
    Game(std::shared_ptr<Player> white, std::shared_ptr<Player> black);
    virtual ~Game() = default;

    // Runs the line as a game command; true when it was one that was
    // accepted. False also for a known command whose argument is refused
    // ("time" and "perft" with a bad number, "book" and "draw" with an
    // argument they do not take).
    virtual bool runCommand(const std::string& cmd);
    // A command, or else a move played in an unfinished game; true when the
    // line was either.
    bool handleInput(const std::string& line);
    // Worked out afresh on every call: mate and stalemate first, then
    // insufficient material, a resignation, a claimed or agreed draw.
    GameState currentState() const;
    // The game-over message of a state; empty for InPlay.
    std::string stateText(GameState state) const;
    // Makes sure the side to move is played by a human player.
    void giveMoveToHuman();
    // Leaf count of the legal move tree of the given depth (0 or more);
    // pos is left as it was.
    static std::uint64_t perftCount(Position& pos, int depth);

    // Whether two positions are the same for the repetition rule: the
    // pieces, the side to move, the castle rights and the en-passant square
    // (keys and move counters are not compared).
    static bool samePosition(const Position& a, const Position& b);

    // The game as three texts: the FEN of its first position, every played
    // move (the ones "redo" can play again included) each after a blank, and
    // how many moves can be redone. Defined with the diagnostic dumps of the
    // ARM program only; nothing calls it.
    void historyAsText(std::vector<std::string>& out) const;

    // Fields. Invariants: the three lists have the same length L,
    // 0 <= currentIndex <= L, and position is the game's first position with
    // the first currentIndex moves made. Every command changes them all or
    // none, so that an exception leaves them consistent.
    Position position;
    std::shared_ptr<Player> whiteSide;
    std::shared_ptr<Player> blackSide;
    std::vector<Move> playedMoves;      // including the moves "redo" can play again
    std::vector<UndoInfo> undoRecords;  // one per played move
    std::vector<bool> offeredDraw;      // one per played move: it came with a draw offer
    int currentIndex = 0;               // how many played moves are on the board
    std::string drawClaimText;          // the move of a valid draw claim, short text
    GameState resignState = InPlay;     // WhiteResigned or BlackResigned after "resign"
    bool drawOfferPending = false;      // the next move played offers a draw
    GameState drawState = InPlay;       // the draw of a valid claim or an accepted offer

protected:
    // The player of the side to move.
    Player& playerToMove() const { return position.whiteToMove ? *whiteSide : *blackSide; }
    // The game's first position (the moves on the board taken back on a copy).
    Position firstPosition() const;

private:
    struct Commands;
    // The command handlers; each gets the text after the line's first blank.
    bool newCommand(const std::string& arg);
    bool undoCommand(const std::string& arg);
    bool redoCommand(const std::string& arg);
    bool swapCommand(const std::string& arg);
    bool listCommand(const std::string& arg);
    bool setposCommand(const std::string& fen);
    bool getposCommand(const std::string& arg);
    bool drawCommand(const std::string& arg);
    bool resignCommand(const std::string& arg);
    bool bookCommand(const std::string& arg);
    bool timeCommand(const std::string& arg);
    bool perftCommand(const std::string& arg);

    bool repetitionClaimValid(const Position& claimed, bool withMove) const;
    // Plays a legal move, recording it and the pending draw offer.
    void playMove(const Move& move);
};
