// The person at the console: prompts for a line and reads it from standard input.
#pragma once

#include <string>

#include "console/player.h"

class HumanPlayer : public Player {
public:
    // Prompts "Enter move (white):" or "(black):" without a line end and
    // reads one line. An empty line repeats the last non-empty one; the end
    // of the input or a read error gives "quit"; a line longer than
    // MAX_LINE_LENGTH gives the empty text.
    std::string nextCommand(const Position& pos, bool drawOffered, const std::vector<Position>& history) override;
    bool isHuman() const override { return true; }
    void enableBook(bool) override {}
    void setTimeLimits(int, int) override {}
    void clearHashTable() override {}

    std::string lastCommand;
};
