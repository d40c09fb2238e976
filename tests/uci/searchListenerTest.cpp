// The four "info" line forms of the search listener.
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "chess/textio.h"
#include "uci/searchListener.h"

namespace {

// Calls each report method of the listener in turn on one string stream and compares the whole
// text at the end. Order, blanks and line ends therefore all count, and a changed call needs its
// expected line changed at the same place.
Move uci(const char* text) { return TextIO::parseUciMove(text); }

TEST(SearchListenerTest, LineForms) {
    std::ostringstream out;
    EngineControl::SearchListener listener(out);
    const std::vector<Move> pv = {uci("e2e4"), uci("e7e5")};
    const std::vector<Move> promotion = {uci("a7a8q"), uci("h2h1n")};

    listener.reportDepth(7);
    listener.reportCurrentMove(uci("e2e4"), 3);
    // The three flags are mate, upper bound and lower bound, in that order.
    listener.reportPV(5, 23, 120, 96, 800, false, false, false, pv);
    listener.reportPV(9, 3, 10, 1, 2, true, false, false, promotion);
    // An empty move list still prints the word "pv".
    listener.reportPV(4, -40, 0, 5, 0, false, true, false, {});
    listener.reportPV(4, 40, 0, 5, 0, false, false, true, pv);
    // With both bound flags set, only "upperbound" is printed.
    listener.reportPV(4, -2, 0, 5, 0, true, true, true, {});
    // A node count above 32 bits must come through whole.
    listener.reportStats(5000000000LL, 1234567, 4050);
    listener.reportStats(0, 0, 0);

    EXPECT_EQ(out.str(),
              "info depth 7\n"
              "info currmove e2e4 currmovenumber 3\n"
              "info depth 5 score cp 23 time 120 nodes 96 nps 800 pv e2e4 e7e5\n"
              "info depth 9 score mate 3 time 10 nodes 1 nps 2 pv a7a8q h2h1n\n"
              "info depth 4 score cp -40 upperbound time 0 nodes 5 nps 0 pv\n"
              "info depth 4 score cp 40 lowerbound time 0 nodes 5 nps 0 pv e2e4 e7e5\n"
              "info depth 4 score mate -2 upperbound time 0 nodes 5 nps 0 pv\n"
              "info nodes 5000000000 nps 1234567 time 4050\n"
              "info nodes 0 nps 0 time 0\n");
}

}  // namespace
