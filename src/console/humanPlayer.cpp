#include "console/humanPlayer.h"

#include <iostream>

#include "uci/uciProtocol.h"

std::string HumanPlayer::nextCommand(const Position& pos, bool, const std::vector<Position>&) {
    std::cout << "Enter move (" << (pos.whiteToMove ? "white" : "black") << "):" << std::flush;
    std::string line;
    bool tooLong = false;
    if (!UCIProtocol::readInputLine(std::cin, line, &tooLong))
        return "quit";
    // A line too long to take is neither a move nor a command, and it is not
    // an empty line that repeats the last one: the game reports it as no move.
    if (tooLong)
        return "";
    // A line typed on Windows arrives with its carriage return.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    if (!line.empty()) {
        lastCommand = line;
        return line;
    }
    return lastCommand;
}
