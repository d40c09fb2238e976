// The front end each command line reaches, and the test-suite file reader.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console/commandLine.h"
#include "console/testSuiteFile.h"

namespace {

// Arguments must match exactly in case, spelling and number. Anything else falls back to Uci, so a
// mistyped command line still starts an engine.
TEST(CommandLineTest, ChooseFrontEnd) {
    struct Case {
        std::vector<const char*> args;  // after the program path
        FrontEnd expected;
    };
    const Case cases[] = {
        {{}, FrontEnd::Uci},
        {{"txt"}, FrontEnd::ConsoleGame},
        {{"TXT"}, FrontEnd::Uci},
        {{"txt", "x"}, FrontEnd::Uci},
        {{"txt "}, FrontEnd::Uci},
        {{"uci"}, FrontEnd::Uci},
        {{"tree"}, FrontEnd::Uci},
        {{"tree", "dump.bin"}, FrontEnd::TreeBrowser},
        {{"tree", "a", "b"}, FrontEnd::Uci},
        {{"Tree", "dump.bin"}, FrontEnd::Uci},
        {{"txt", "tree"}, FrontEnd::Uci},
    };
    for (const Case& c : cases) {
        // The program path takes the first place as in main, so "tree dump.bin" gives a count of
        // 3. Unlike main's array, this one has no closing null pointer, so only the count marks
        // its end.
        std::vector<const char*> argv = {"veltrin"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        EXPECT_EQ(chooseFrontEnd(static_cast<int>(argv.size()), argv.data()), c.expected) << argv.size();
    }
}

TEST(TestSuiteFileTest, SplitTestLine) {
    struct Case {
        const char* line;
        bool ok;
        const char* fen;
        const char* bestMoves;
    };
    // The FEN is what precedes " bm " and the moves run up to the next ";", so the id in the first
    // row is dropped. The FEN is not validated here, as "8/8" passes, and an empty move list is
    // still a success.
    const Case cases[] = {
        {"6k1/5ppp/8/8/8/8/8/R5K1 w - - bm Ra8#; id \"x\";", true, "6k1/5ppp/8/8/8/8/8/R5K1 w - -", "Ra8#"},
        {"8/8 w - - bm e4 d4;", true, "8/8 w - -", "e4 d4"},
        {"8/8 w - - bm ;", true, "8/8 w - -", ""},
        {"8/8 w - - am e4;", false, "", ""},
        {"8/8 w - - bm e4", false, "", ""},
        {"8/8 w; - - bm e4", false, "", ""},  // the ";" must come after " bm "
    };
    for (const Case& c : cases) {
        std::string fen, bm;
        EXPECT_EQ(TestSuiteFile::splitTestLine(c.line, fen, bm), c.ok) << c.line;
        if (c.ok) {
            EXPECT_EQ(fen, c.fen);
            EXPECT_EQ(bm, c.bestMoves);
        }
    }
}

TEST(TestSuiteFileTest, NextLine) {
    const std::string name = testing::TempDir() + "veltrinSuiteFile.epd";
    {
        // Binary mode keeps Windows from changing the line ends. The block closes the file, so its
        // text is written out before the reader opens it.
        std::ofstream f(name, std::ios::binary);
        f << "first\r\n\nlast";
        // The first newline ends "last". The next two lines lie on either side of the limit:
        // exactly MAX_LINE_LENGTH is still read, one more is TooLong.
        f << '\n' << std::string(MAX_LINE_LENGTH, 'x') << '\n';
        f << std::string(MAX_LINE_LENGTH + 1, 'y') << '\n';
    }
    {
        TestSuiteFile file;
        ASSERT_TRUE(file.open(name));
        std::string line;
        EXPECT_EQ(file.nextLine(line), LineRead::Line);
        EXPECT_EQ(line, "first");
        EXPECT_EQ(file.nextLine(line), LineRead::Line);
        EXPECT_EQ(line, "");
        EXPECT_EQ(file.nextLine(line), LineRead::Line);
        EXPECT_EQ(line, "last");
        EXPECT_EQ(file.nextLine(line), LineRead::Line);
        EXPECT_EQ(line.size(), MAX_LINE_LENGTH);
        EXPECT_EQ(file.nextLine(line), LineRead::TooLong);
    }  // closed: an open file cannot be removed on Windows
    std::remove(name.c_str());

    TestSuiteFile missing;
    // The file was removed just above, so its name is known to be absent.
    EXPECT_FALSE(missing.open(name));
}

}  // namespace
