// The console computer player: draw claims, the answers without a search
// (book, single legal move, no move), short and negative thinking times, and
// the test-suite search.
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "chess/textio.h"
#include "console/computerPlayer.h"
#include "consoleTestSupport.h"
#include "streamGuards.h"

using testing_support::CapturedOutput;

namespace {

// The position after the given moves and the hash keys of those before it,
// with room after them.
struct Line {
    Position pos;
    std::vector<U64> keys;
    int count = 0;
    std::vector<Position> history;

    Line(const std::string& fen, const std::vector<std::string>& moves) : pos(TextIO::parseFen(fen)) {
        for (const std::string& text : moves) {
            keys.push_back(pos.hash);
            history.push_back(pos);
            const Move m = TextIO::parseMove(pos, text);
            EXPECT_FALSE(m.isEmpty()) << text;
            UndoInfo undo;
            pos.makeMove(m, undo);
        }
        count = static_cast<int>(keys.size());
        keys.resize(keys.size() + Search::MAX_PLY, 0);
    }
};

TEST(ComputerPlayerTest, DrawClaim) {
    const std::vector<std::string> shuffle = {"Nf3", "Nf6", "Ng1", "Ng8", "Nf3", "Nf6", "Ng1", "Ng8"};
    const std::vector<std::string> shuffle7(shuffle.begin(), shuffle.end() - 1);
    const std::vector<std::string> shuffle4(shuffle.begin(), shuffle.begin() + 4);
    struct Case {
        std::string fen;
        std::vector<std::string> moves;
        const char* move;
        const char* claim;
    };
    const Case cases[] = {
        {startFen, shuffle, "Nf3", "draw rep"},          // the start position a third time
        {startFen, shuffle7, "Ng8", "draw rep Ng8"},     // the move makes the third time
        {startFen, shuffle4, "Nf3", ""},                 // twice only
        {startFen, {}, "e4", ""},
        {"4k3/8/8/8/8/8/4P3/R3K3 w - - 100 80", {}, "e4", "draw 50"},
        {"4k3/8/8/8/8/8/4P3/R3K3 w - - 99 80", {}, "Rb1", "draw 50 Rb1"},
        {"4k3/8/8/8/8/8/4P3/R3K3 w - - 99 80", {}, "e4", ""},
    };
    for (const Case& c : cases) {
        Line line(c.fen, c.moves);
        const U64 hash = line.pos.hash;
        const Move m = TextIO::parseMove(line.pos, c.move);
        EXPECT_EQ(ComputerPlayer::drawClaim(line.pos, line.keys, line.count, m), c.claim) << c.move;
        EXPECT_EQ(line.pos.hash, hash);
    }
}

TEST(ComputerPlayerTest, FieldDefaults) {
    const ComputerPlayer p;
    EXPECT_EQ(p.minTimeMs, 10000);
    EXPECT_EQ(p.maxTimeMs, 10000);
    EXPECT_EQ(p.depthLimit, Search::MAX_DEPTH);
    EXPECT_EQ(p.nodeLimit, -1);
    EXPECT_EQ(p.hashTable.size(), size_t(1) << 15);
    EXPECT_TRUE(p.book.reportLoad);
    EXPECT_TRUE(p.bookEnabled);
    EXPECT_EQ(p.runningSearch, nullptr);
    EXPECT_EQ(p.listener, nullptr);
    EXPECT_TRUE(p.showThinking);
    EXPECT_FALSE(p.isHuman());
}

// A player that prints nothing of its search.
std::shared_ptr<ComputerPlayer> quietPlayer() {
    auto p = std::make_shared<ComputerPlayer>();
    p->showThinking = false;
    p->enableBook(false);
    return p;
}

TEST(ComputerPlayerTest, ZeroAndNegativeTimeStillGiveALegalMove) {
    for (int t : {0, -1, -5000}) {
        auto player = quietPlayer();
        player->setTimeLimits(t, t);
        Position pos = TextIO::parseFen("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3");
        const std::string answer = player->nextCommand(pos, false, {});
        EXPECT_FALSE(TextIO::parseMove(pos, answer).isEmpty()) << t << ": " << answer;
    }
}

TEST(ComputerPlayerTest, AnswersWithoutSearching) {
    struct Case {
        const char* fen;
        bool book;
        const char* answer;  // empty: any legal move
        const char* output;  // the start of what is printed
    };
    const Case cases[] = {
        // One legal move, the book on but without the position: no search.
        {"7k/8/8/8/8/8/r7/7K w - - 0 1", true, "Kg1", ""},
        // No legal move: the side is handed over.
        {"R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1", true, "swap", ""},
        // A book position: the book's moves with their counts, then one of them.
        {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", true, "", "Book moves: e5("},
    };
    for (const Case& c : cases) {
        auto player = quietPlayer();
        player->enableBook(c.book);
        player->showThinking = true;
        Position pos = TextIO::parseFen(c.fen);
        std::string answer, printed;
        {
            CapturedOutput out;
            answer = player->nextCommand(pos, false, {});
            printed = out.str();
        }
        if (*c.answer)
            EXPECT_EQ(answer, c.answer) << c.fen;
        else
            EXPECT_FALSE(TextIO::parseMove(pos, answer).isEmpty()) << answer;
        // "Book moves:" with a count: the load statistics of the first use.
        const size_t at = printed.find("Book moves: ");
        if (*c.output) {
            EXPECT_NE(at, std::string::npos) << printed;
        }
        // Nothing else: the search, which would print its progress, never ran.
        std::istringstream lines(printed);
        for (std::string line; std::getline(lines, line);)
            EXPECT_EQ(line.rfind("Book moves:", 0), 0u) << c.fen << ": " << line;
    }
}

TEST(ComputerPlayerTest, ClaimsADrawOnlyWhenNotWinning) {
    struct Case {
        const char* fen;
        const char* answer;
    };
    const Case cases[] = {
        // Black, a rook down with the clock at 100, claims without a move.
        {"4k3/8/8/8/8/8/8/R3K3 b - - 100 80", "draw 50"},
        // The only legal move would allow a claim: searched, it scores no
        // more than 0, and the claim names it.
        {"7k/8/8/8/8/8/r7/7K w - - 99 80", "draw 50 Kg1"},
        // A mate is played although the clock allows a claim.
        {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 100 80", "Ra8#"},
    };
    for (const Case& c : cases) {
        auto player = quietPlayer();
        player->setTimeLimits(100, 100);
        Position pos = TextIO::parseFen(c.fen);
        EXPECT_EQ(player->nextCommand(pos, false, {}), c.answer) << c.fen;
    }
}

TEST(ComputerPlayerTest, SearchTestPosition) {
    auto player = quietPlayer();
    Position pos = TextIO::parseFen("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1");
    const U64 hash = pos.hash;
    const auto [best, text] = player->searchTestPosition(pos, 200);
    EXPECT_EQ(TextIO::moveToText(pos, best, false), "Ra8#");
    EXPECT_EQ(text.rfind("Ra8# ", 0), 0u) << text;
    EXPECT_EQ(pos.hash, hash);

    Position mated = TextIO::parseFen("R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1");
    EXPECT_TRUE(player->searchTestPosition(mated, 100).first.isEmpty());
}

}  // namespace
