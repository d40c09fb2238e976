// Whole-line output of the UCI front end. The command thread and the search
// thread share standard output; every line is written under one lock so that
// no line ever lands inside another.
#pragma once

#include <mutex>
#include <ostream>
#include <string>

// Held while one line is written and flushed. Taken after
// EngineControl::stateMutex when both are needed, never before it.
extern std::mutex outputLock;

// Writes line, a line end and a flush to out as one unit under outputLock.
void writeLine(std::ostream& out, const std::string& line);
