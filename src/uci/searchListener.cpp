/*
 * Formats the progress callbacks of a search as UCI info lines. Each one builds its complete text
 * first and passes it to writeLine in a single call, so a report cannot be split by a reply from
 * the command thread.
 */
#include "uci/searchListener.h"

#include <string>

#include "chess/textio.h"
#include "uci/outputLock.h"

namespace {

// Node counts are printed as unsigned 64-bit numbers.
std::string nodeText(std::int64_t nodes) { return std::to_string(static_cast<std::uint64_t>(nodes)); }

}  // namespace

void EngineControl::SearchListener::reportDepth(int depth) {
    writeLine(out, "info depth " + std::to_string(depth));
}

void EngineControl::SearchListener::reportCurrentMove(const Move& move, int moveNumber) {
    writeLine(out, "info currmove " + TextIO::moveToUci(move) + " currmovenumber " + std::to_string(moveNumber));
}

void EngineControl::SearchListener::reportPV(int depth, int score, int timeMs, std::int64_t nodes,
                                             int nodesPerSecond, bool isMate, bool upperBound, bool lowerBound,
                                             const std::vector<Move>& pv) {
    // Each move carries its own leading blank, so the text joins "pv" directly and an empty pv
    // adds nothing.
    std::string moves;
    for (const Move& m : pv) {
        moves += ' ';
        moves += TextIO::moveToUci(m);
    }
    // An exact score gets no word, and upperBound wins if both flags are set. Score 35 with
    // lowerBound reads "score cp 35 lowerbound".
    const char* bound = upperBound ? " upperbound" : lowerBound ? " lowerbound" : "";
    writeLine(out, "info depth " + std::to_string(depth) + " score " + (isMate ? "mate " : "cp ") +
                       std::to_string(score) + bound + " time " + std::to_string(timeMs) + " nodes " +
                       nodeText(nodes) + " nps " + std::to_string(nodesPerSecond) + " pv" + moves);
}

void EngineControl::SearchListener::reportStats(std::int64_t nodes, int nodesPerSecond, int timeMs) {
    writeLine(out, "info nodes " + nodeText(nodes) + " nps " + std::to_string(nodesPerSecond) + " time " +
                       std::to_string(timeMs));
}
