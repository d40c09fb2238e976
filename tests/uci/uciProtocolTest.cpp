// The UCI command handler without searching: line splitting, the "uci"
// reply, options, positions, the words of "go", and the reading of input.
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "chess/lineInput.h"
#include "chess/textio.h"
#include "chess/util.h"
#include "eval/parameters.h"
#include "uci/engineBanner.h"
#include "uci/uciProtocol.h"

namespace {

// The tests compare the whole reply as one string, so the order of these lines and the exact
// default values matter.
const char* const UCI_REPLY_FIXED_LINES[] = {
    "id author Tovald Brenholm",
    "option name Hash type spin default 16 min 1 max 4096",
    "option name OwnBook type check default false",
    "option name Ponder type check default true",
    "option name UCI_AnalyseMode type check default false",
};

// Builds the expected reply with the defaults as fixed text, so after Hash is set to 64 the reply
// must still announce 16.
std::string uciReply() {
    std::string s = "id name " + engineName + "\n";
    for (const char* line : UCI_REPLY_FIXED_LINES)
        s += std::string(line) + "\n";
    s += "option name UCI_EngineAbout type string default " + engineName +
         " by Tovald Brenholm, see https://veltrin.example.org/\n";
    s += "option name Strength type spin default 1000 min 0 max 1000\n";
    return s + "uciok\n";
}

// Puts single spaces between the moves and none at the end; an empty list gives an empty string,
// which the tables below use for "no moves".
std::string movesText(const std::vector<Move>& moves) {
    std::string s;
    for (const Move& m : moves) {
        if (!s.empty())
            s += ' ';
        s += TextIO::moveToUci(m);
    }
    return s;
}

// Runs a whole conversation on string streams.
std::string converse(const std::string& input) {
    std::istringstream in(input);
    std::ostringstream out;
    UCIProtocol::readLoop(in, out, false);
    return out.str();
}

// GoogleTest builds a new fixture for each test, so each starts with no engine and the start
// position. out is declared before uci because uci is constructed with a reference to it.
struct UciProtocolTest : ::testing::Test {
    std::ostringstream out;
    UCIProtocol uci{out};

    void run(const std::string& line) { uci.executeCommand(line); }
};

TEST_F(UciProtocolTest, UnknownAndEmptyLinesAreIgnored) {
    // Command words are matched whole and with their case, so UCI, Isready and ucinewgamex are no
    // commands.
    for (const char* line : {"", "   ", "\t \r", "UCI", "Isready", "xyzzy", "ucinewgamex", " go_"})
        run(line);
    // Commands that need an engine do nothing before one exists.
    for (const char* line : {"ponderhit", "stop", "ucinewgame"})
        run(line);
    EXPECT_EQ(out.str(), "");
    EXPECT_FALSE(uci.engine);
    EXPECT_FALSE(uci.quit);
    EXPECT_EQ(TextIO::toFen(uci.pos), startFen);
}

TEST_F(UciProtocolTest, UciReplyShowsDefaultsAndCreatesNoEngine) {
    run("uci");
    EXPECT_EQ(out.str(), uciReply());
    EXPECT_FALSE(uci.engine);

    out.str("");
    // Setting an option creates the engine, which the uci command above did not.
    run("setoption name Hash value 64");
    run("  uci  \r");
    EXPECT_EQ(out.str(), uciReply());
    EXPECT_EQ(uci.engine->optHashMB, 64);
    // 64 MB is 2^26 bytes, so 2^22 entries come to 16 bytes an entry.
    EXPECT_EQ(uci.engine->hashTable.size(), size_t(1) << 22);
}

TEST_F(UciProtocolTest, IsReadyCreatesEngine) {
    run("isready");
    EXPECT_EQ(out.str(), "readyok\n");
    // ASSERT and not EXPECT, since the next line dereferences the engine pointer.
    ASSERT_TRUE(uci.engine);
    EXPECT_EQ(uci.engine->hashTable.size(), size_t(1) << 20);
}

TEST_F(UciProtocolTest, QuitEndsTheLoop) {
    run("quit");
    EXPECT_TRUE(uci.quit);
    // The two commands after quit must stay unanswered, so only the first isready shows.
    EXPECT_EQ(converse("isready\nquit\nisready\nuci\n"), "readyok\n");
}

// Each row runs on a UCIProtocol of its own and lists all six resulting settings, so a line that
// changes the wrong option fails too. Option names ignore case, while the words name and value do
// not. A check option becomes true only for the word true, in any case: "yes" turns OwnBook off
// again, and Ponder without a value becomes false. Strength without a value keeps its 1000.
TEST(UciSetOptionTest, NamesAndValues) {
    const struct {
        const char* lines;  // commands separated by '|'
        // Stored as given, even when 0 or -5; only the table size has a lower bound.
        int hashMB;
        // Megabytes over 16 bytes an entry, rounded down to a power of two, and 1024 for the
        // smallest rows: 3 MB has room for 196608 entries, so the table gets 131072 (1 << 17).
        size_t tableEntries;
        bool ownBook, ponder, analyse;
        // Kept as read: 5000 stays 5000, and abc becomes 0.
        int strength;
    } rows[] = {
        {"setoption name hash value 32", 32, 1 << 21, false, true, false, 1000},
        {"setoption name Hash value 32", 32, 1 << 21, false, true, false, 1000},
        {"setoption name Hash value 0", 0, 1024, false, true, false, 1000},
        {"setoption name Hash value -5", -5, 1024, false, true, false, 1000},
        {"setoption name Hash value 3", 3, 1 << 17, false, true, false, 1000},
        {"setoption name OwnBook value TRUE", 16, 1 << 20, true, true, false, 1000},
        {"setoption name OwnBook value true|setoption name OwnBook value yes", 16, 1 << 20, false, true, false, 1000},
        {"setoption name Ponder", 16, 1 << 20, false, false, false, 1000},
        {"setoption name Ponder value false|setoption name Ponder value True", 16, 1 << 20, false, true, false, 1000},
        {"setoption name UCI_AnalyseMode value true", 16, 1 << 20, false, true, true, 1000},
        {"setoption name Strength value 500", 16, 1 << 20, false, true, false, 500},
        {"setoption name Strength value 5000", 16, 1 << 20, false, true, false, 5000},
        {"setoption name Strength value abc", 16, 1 << 20, false, true, false, 0},
        {"setoption name Strength", 16, 1 << 20, false, true, false, 1000},
        {"setoption name  Strength   value   250  ", 16, 1 << 20, false, true, false, 250},
        // Without the exact keywords nothing is set.
        {"setoption Hash value 32", 16, 1 << 20, false, true, false, 1000},
        {"setoption", 16, 1 << 20, false, true, false, 1000},
        {"setoption NAME Hash value 32", 16, 1 << 20, false, true, false, 1000},
        {"setoption name Hash VALUE 32", 16, 1 << 20, false, true, false, 1000},
        {"setoption name UCI_EngineAbout value anything", 16, 1 << 20, false, true, false, 1000},
        {"setoption name Own Book value true", 16, 1 << 20, false, true, false, 1000},
    };
    for (const auto& r : rows) {
        std::ostringstream out;
        UCIProtocol uci(out);
        std::string lines = r.lines;
        // Takes one command per pass. The last has no bar after it, so bar becomes lines.size(),
        // and the next value of at, one past that, ends the loop.
        for (size_t at = 0, bar; at <= lines.size(); at = bar + 1) {
            bar = lines.find('|', at);
            if (bar == std::string::npos)
                bar = lines.size();
            uci.executeCommand(lines.substr(at, bar - at));
        }
        // Even the bare word setoption must create the engine, and the checks below dereference
        // it.
        ASSERT_TRUE(uci.engine) << r.lines;
        const EngineControl& e = *uci.engine;
        EXPECT_EQ(e.optHashMB, r.hashMB) << r.lines;
        EXPECT_EQ(e.hashTable.size(), r.tableEntries) << r.lines;
        EXPECT_EQ(e.optOwnBook, r.ownBook) << r.lines;
        EXPECT_EQ(e.optPonder, r.ponder) << r.lines;
        EXPECT_EQ(e.optAnalyseMode, r.analyse) << r.lines;
        EXPECT_EQ(e.optStrength, r.strength) << r.lines;
        EXPECT_EQ(out.str(), "") << r.lines;
    }
}

TEST(UciSetOptionTest, OtherNamesGoToTheRegistry) {
    std::ostringstream out;
    UCIProtocol uci(out);
    // The registry's key is in lower case, while the commands below also write qV and QV. The
    // reference is to the live parameter, so it shows each change at once.
    Parameters::ParamBase& qV = *Parameters::getRegistry().byName.at("qv");
    const struct {
        const char* line;
        int value;
    } rows[] = {
        {"setoption name qV value 150", 150},
        {"setoption name QV value 250", 150},
        {"setoption name qv value -20", -20},
        {"setoption name QV value abc", -20},
        {"setoption name qV", -20},
        {"setoption name qV value 0", 0},
    };
    // The rows share one parameter and run in order, so a refused line is checked by the value
    // left before it: 250 leaves 150, while abc and a missing value leave -20.
    for (const auto& r : rows) {
        uci.executeCommand(r.line);
        EXPECT_EQ(qV.intValue(), r.value) << r.line;
    }
    EXPECT_EQ(out.str(), "");
}

// One UCIProtocol goes through the rows in order, so the d2d4 row must stay ahead of the
// unreadable lines that are expected to keep its result. A move list is read up to the first word
// that is no move: xx and 0000 both drop the e7e5 after them.
TEST_F(UciProtocolTest, PositionLines) {
    const char* const someFen = "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1";
    // The refused FENs have no side to move, no kings, bad castling or en passant text, ten ranks,
    // a rank of nine files, a pawn on the last rank, or a king in check with the other side to
    // move. The last row shows that a good FEN is still accepted after all of them.
    const struct {
        std::string line;
        std::string fen;    // resulting position
        std::string moves;  // resulting move list
    } rows[] = {
        {"position startpos moves e2e4 e7e5", startFen, "e2e4 e7e5"},
        {"position startpos moves e2e4 xx e7e5", startFen, "e2e4"},
        {"position startpos moves e2e4 0000 e7e5", startFen, "e2e4"},
        {std::string("position fen ") + someFen + " moves e2e4 e8d7", someFen, "e2e4 e8d7"},
        {"position   fen  4k3/8/8/8/8/8/4P3/4K3   w - -   0 1  ", someFen, ""},
        {"position startpos e2e4", startFen, ""},
        {"position startpos moves", startFen, ""},
        {"position startpos moves a7a8q b2b1n", startFen, "a7a8q b2b1n"},  // made only if legal
        // Unreadable lines leave the previous position and moves.
        {"position startpos moves d2d4", startFen, "d2d4"},
        {"position fen", startFen, "d2d4"},
        {"position fen moves e2e4", startFen, "d2d4"},
        {"position", startFen, "d2d4"},
        {"position start", startFen, "d2d4"},
        {"position fen garbage", startFen, "d2d4"},
        {"position fen 4k3/8/8/8/8/8/4P3/4K3 moves e2e4", startFen, "d2d4"},
        {"position fen 8/8/8/8/8/8/8/8 w - - 0 1", startFen, "d2d4"},
        {"position fen 4k3/8/8/8/8/8/4P3/4K3 w X - 0 1", startFen, "d2d4"},
        {"position fen 4k3/8/8/8/8/8/4P3/4K3 w - e 0 1", startFen, "d2d4"},
        {"position fen 4k3/8/8/8/8/8/4P3/4K3/8/p w", startFen, "d2d4"},
        {"position fen 44p/4k3/8/8/8/8/4P3/4K3 w", startFen, "d2d4"},
        {"position fen P3k3/8/8/8/8/8/8/4K3 w", startFen, "d2d4"},
        {"position fen 4k3/4Q3/8/8/8/8/8/4K3 w", startFen, "d2d4"},
        {"position fen 4k3/8/8/8/8/8/4P3/4K3 w - - 0 1 moves e2e4", someFen, "e2e4"},
    };
    for (const auto& r : rows) {
        run(r.line);
        // pos is the position before the listed moves, which are kept apart in moves; so it is
        // still startFen after e2e4 e7e5.
        EXPECT_EQ(TextIO::toFen(uci.pos), r.fen) << r.line;
        EXPECT_EQ(movesText(uci.moves), r.moves) << r.line;
    }
    EXPECT_EQ(out.str(), "");
    EXPECT_FALSE(uci.engine);
}

// Random bytes and mangled FEN text never crash "position" and leave a
// position that writes back as the FEN it was read from.
TEST_F(UciProtocolTest, PositionSurvivesJunk) {
    // A fixed seed gives the same edits on each run, so a failure can be repeated.
    std::mt19937 rng(12345);
    const std::string fenBytes = "pnbrqkPNBRQK12345678/ -wbKQkqa3e6h-09";
    const std::string good = "r3k2r/pp1n1ppp/2p1pn2/q2p4/2PP4/2N1PN2/PPQ2PPP/R3KB1R w KQkq - 0 9";
    for (int i = 0; i < 3000; i++) {
        std::string fen = good;
        const int edits = 1 + int(rng() % 6);
        for (int e = 0; e < edits; e++) {
            // at may equal the length: insert then appends, and the other two cases do nothing.
            const size_t at = rng() % (fen.size() + 1);
            switch (rng() % 3) {
            case 0: fen.insert(at, 1, fenBytes[rng() % fenBytes.size()]); break;
            case 1: if (at < fen.size()) fen.erase(at, 1); break;
            default: if (at < fen.size()) fen[at] = char(rng() % 256); break;
            }
        }
        // When an edited FEN is refused, uci.pos still holds the position from an earlier round or
        // the start position, and the check below must hold for that as well.
        run("position fen " + fen + " moves e1g1 a5a2 c3b5");
        // parseFen throws on text it cannot read, so a position whose own FEN is unreadable fails
        // the test here.
        const Position reread = TextIO::parseFen(TextIO::toFen(uci.pos));
        EXPECT_EQ(TextIO::toFen(reread), TextIO::toFen(uci.pos)) << fen;
    }
    EXPECT_EQ(out.str(), "");
}

// A missing or unreadable number gives 0, leading digits count (12abc is 12), and a number too
// large becomes 2147483647. A repeated keyword overwrites the earlier value, and unknown words are
// passed over, Depth with a capital among them.
TEST(UciGoWordsTest, KeywordsFillTheRecord) {
    const struct {
        const char* line;
        bool ponder;
        std::vector<int> numbers;  // wtime btime winc binc movestogo depth nodes mate movetime
        bool infinite;
        // The list after searchmoves ends at the first word that is no move. A keyword there still
        // counts, as wtime 1000 does; after e2 the move d2d4 is dropped.
        const char* restrict;
    } rows[] = {
        {"go", false, {0, 0, 0, 0, 0, 0, 0, 0, 0}, false, ""},
        {"go wtime 1 btime 2 winc 3 binc 4 movestogo 5 depth 6 nodes 7 mate 8 movetime 9", false,
         {1, 2, 3, 4, 5, 6, 7, 8, 9}, false, ""},
        {"go infinite ponder", true, {0, 0, 0, 0, 0, 0, 0, 0, 0}, true, ""},
        {"go ponder wtime 60000 btime 60000", true, {60000, 60000, 0, 0, 0, 0, 0, 0, 0}, false, ""},
        {"go wtime", false, {0, 0, 0, 0, 0, 0, 0, 0, 0}, false, ""},
        {"go btime 100 wtime", false, {0, 100, 0, 0, 0, 0, 0, 0, 0}, false, ""},
        {"go depth 3 depth 5", false, {0, 0, 0, 0, 0, 5, 0, 0, 0}, false, ""},
        {"go depth x nodes 5", false, {0, 0, 0, 0, 0, 0, 5, 0, 0}, false, ""},
        {"go movetime 12abc", false, {0, 0, 0, 0, 0, 0, 0, 0, 12}, false, ""},
        {"go nodes 99999999999", false, {0, 0, 0, 0, 0, 0, 2147483647, 0, 0}, false, ""},
        {"go frobnicate 7 depth 2 Depth 9", false, {0, 0, 0, 0, 0, 2, 0, 0, 0}, false, ""},
        {"go searchmoves e2e4 d2d4 wtime 1000", false, {1000, 0, 0, 0, 0, 0, 0, 0, 0}, false, "e2e4 d2d4"},
        {"go searchmoves wtime 1000", false, {1000, 0, 0, 0, 0, 0, 0, 0, 0}, false, ""},
        {"go searchmoves e7e8q infinite", false, {0, 0, 0, 0, 0, 0, 0, 0, 0}, true, "e7e8q"},
        {"go searchmoves e2e4 ponder", true, {0, 0, 0, 0, 0, 0, 0, 0, 0}, false, "e2e4"},
        {"go searchmoves e2e4 e2 d2d4", false, {0, 0, 0, 0, 0, 0, 0, 0, 0}, false, "e2e4"},
        {"go searchmoves", false, {0, 0, 0, 0, 0, 0, 0, 0, 0}, false, ""},
    };
    for (const auto& r : rows) {
        std::vector<std::string> words;
        splitWords(r.line, words);
        // Starts as the opposite of the expected value, so the test fails if parseGoWords leaves
        // it unwritten.
        bool ponder = !r.ponder;
        const GoParameters go = UCIProtocol::parseGoWords(words, ponder);
        EXPECT_EQ(ponder, r.ponder) << r.line;
        // Must keep the order given at the numbers field, since the two lists are compared by
        // place.
        const std::vector<int> numbers = {go.whiteTime, go.blackTime, go.whiteInc,   go.blackInc,     go.movesLeft,
                                          go.depthLimit, go.nodeLimit, go.mateIn,     go.fixedMoveTime};
        EXPECT_EQ(numbers, r.numbers) << r.line;
        EXPECT_EQ(go.untilStop, r.infinite) << r.line;
        EXPECT_EQ(movesText(go.restrictTo), r.restrict) << r.line;
    }
}

TEST(UciReadLoopTest, LineEndsAndOddInput) {
    const std::string reply = uciReply();
    // CR LF line ends, and a last line without any line end.
    EXPECT_EQ(converse("uci\r\nisready\r\n"), reply + "readyok\n");
    EXPECT_EQ(converse("isready"), "readyok\n");
    EXPECT_EQ(converse(""), "");
    EXPECT_EQ(converse("\n\n\r\n"), "");
    // A line too long to take is skipped whole; the next one still counts.
    const std::string longLine(MAX_LINE_LENGTH + 10, 'x');
    // If the long line were cut and not skipped, its leading isready would give a second readyok.
    EXPECT_EQ(converse("isready " + longLine + "\nisready\n"), "readyok\n");
    // MAX_LINE_LENGTH - 8 spaces and the 7 letters of isready make MAX_LINE_LENGTH - 1 characters,
    // which are still taken.
    EXPECT_EQ(converse(std::string(MAX_LINE_LENGTH - 8, ' ') + "isready\n"), "readyok\n");
    // Binary junk, NUL bytes included, is ignored.
    std::string junk;
    std::mt19937 rng(7);
    for (int i = 0; i < 20000; i++)
        junk.push_back(char(rng() % 256));
    // The length 9 covers 7 letters, the NUL and the x. Without it the string would end at the NUL
    // and be a plain isready, which would be answered.
    std::string nulLine("isready\0x", 9);
    // Here too the 9 carries the text past its NUL byte. The uci in it is not the first word of
    // its line, so it gets no reply.
    EXPECT_EQ(converse(std::string("\xff\xfe\x00\x01 uci\n", 9) + nulLine + "\n" + "isready\n"), "readyok\n");
    std::string cleaned;
    // A line feed would split the junk, and the prefix would then stand before the first piece
    // only; without them each prefix gets the junk as one line.
    for (char c : junk)
        if (c != '\n')
            cleaned.push_back(c);
    for (const char* prefix : {"", "position fen ", "setoption name ", "position startpos moves "})
        EXPECT_EQ(converse(prefix + cleaned + "\nisready\n"), "readyok\n") << prefix;
}

}  // namespace
