/*
 * Writes each output line whole, flushing it before the lock is released.
 */
#include "uci/outputLock.h"

std::mutex outputLock;

void writeLine(std::ostream& out, const std::string& line) {
    std::lock_guard<std::mutex> lock(outputLock);
    out << line << '\n';
    out.flush();
}
