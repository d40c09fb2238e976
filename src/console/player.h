// A side of the console game: a person at the console or the engine. The
// game asks the player to move for its next line (a move or a command) and
// passes its own settings on through the same interface.
#pragma once

#include <string>
#include <vector>

#include "chess/position.h"

class Player {
public:
    virtual ~Player() = default;

    // The next line for the game: a move in any notation TextIO::parseMove
    // reads, a game command, or "quit". pos is the current position,
    // drawOffered tells whether the opponent's last move offered a draw, and
    // history holds the earlier positions since the last capture or pawn
    // move, oldest first.
    virtual std::string nextCommand(const Position& pos, bool drawOffered, const std::vector<Position>& history) = 0;
    virtual bool isHuman() const = 0;
    virtual void enableBook(bool on) = 0;
    // Thinking time of a move in milliseconds: soft and hard limit.
    virtual void setTimeLimits(int minTimeMs, int maxTimeMs) = 0;
    virtual void clearHashTable() = 0;
};
