// The console game as the text front end runs it: the game loop, and the
// commands that belong to the console program rather than to the game:
// "testsuite", "uci" and "help".
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "console/game.h"

class TUIGame : public Game {
public:
    using Game::Game;

    bool runCommand(const std::string& cmd) override;
    // Plays until the player to move answers "quit".
    void playLoop();
    // "filename maxtime": searches every position of an EPD file for maxtime
    // ms with the computer player and reports whether it found a best move.
    // The game itself is not touched.
    void runTestSuite(const std::string& args);

private:
    void printScreen();
    // The positions since the last capture or pawn move, oldest first,
    // without the current one.
    std::vector<Position> historyList() const;
    void printHelp() const;
    [[noreturn]] void switchToUci();
};

// The console game of the program's "txt" command line: a person plays
// white against the computer; returns when the game loop ends.
void runConsoleGame();
