#include "console/humanPlayer.h"

#include <iostream>

#include "chess/lineInput.h"

std::string HumanPlayer::nextCommand(const Position& pos, bool, const std::vector<Position>&) {
    std::cout << "Enter move (" << (pos.whiteToMove ? "white" : "black") << "):" << std::flush;
    std::string line;
    const LineRead read = readLine(std::cin, line);
    if (read == LineRead::End)
        return "quit";
    // A line too long to take is neither a move nor a command, and it is not
    // an empty line that repeats the last one: the game reports it as no move.
    if (read == LineRead::TooLong)
        return "";
    if (!line.empty()) {
        lastCommand = line;
        return line;
    }
    return lastCommand;
}
