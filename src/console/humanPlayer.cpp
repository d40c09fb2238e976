#include "console/humanPlayer.h"

#include <iostream>

#include "uci/uciProtocol.h"

std::string HumanPlayer::nextCommand(const Position& pos, bool, const std::vector<Position>&) {
    std::cout << "Enter move (" << (pos.whiteToMove ? "white" : "black") << "):" << std::flush;
    std::string line;
    if (!UCIProtocol::readInputLine(std::cin, line))
        return "quit";
    // A line typed on Windows arrives with its carriage return.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    if (!line.empty()) {
        lastCommand = line;
        return line;
    }
    return lastCommand;
}
