// Process start-up: the tables every subsystem reads are built by
// globalStaticInit, which runs once before main.
#pragma once

#include <string>

// FEN of the standard start position.
extern std::string startFen;
// Version banner of this build, printed by the UCI "uci" reply.
extern std::string engineName;

void globalStaticInit();
