// The UCI protocol front: reads one command per line on the calling thread,
// answers it or hands it to the EngineControl, whose search runs on a
// thread of its own.
#pragma once

#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "chess/move.h"
#include "chess/position.h"
#include "uci/engineControl.h"
#include "uci/goParameters.h"

class UCIProtocol {
public:
    // Runs the whole conversation on standard input and output. uciTyped:
    // the "uci" command has already been typed and is answered at once.
    static void readLoop(bool uciTyped);
    // The same on the given streams. End of input acts as "quit".
    static void readLoop(std::istream& in, std::ostream& out, bool uciTyped);

    explicit UCIProtocol(std::ostream& output);

    // Handles one input line; never lets a ChessParseError out.
    void executeCommand(const std::string& line);
    // Makes the engine (with its default table) in place of any previous one.
    void createEngine();

    // Reads the words of a "go" line after "go" into a record; ponder is set
    // when the word "ponder" is among them.
    static GoParameters parseGoWords(const std::vector<std::string>& words, bool& ponder);

    // Fields, in the order of construction.
    Position pos;                          // position of the last accepted "position"
    std::vector<Move> moves;               // its moves, not yet made
    std::shared_ptr<EngineControl> engine; // made by the first isready, setoption or go
    bool quit = false;

private:
    std::ostream& out;

    void ensureEngine();
    void printIdentification();
    void printRegistryOptions();
    void setOption(const std::vector<std::string>& words);
    void setPosition(const std::vector<std::string>& words);
    void startGo(const std::vector<std::string>& words);
};
