// The test-suite runner's failures that transcripts do not reach: no
// computer player (two people, or a player of another kind), lines of
// several megabytes, a directory as the file.
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console/computerPlayer.h"
#include "console/tuiGame.h"
#include "consoleTestSupport.h"
#include "streamGuards.h"

using testing_support::CapturedOutput;
using testing_support::ScriptedPlayer;

namespace {

struct SuiteFile {
    std::string name;
    explicit SuiteFile(const std::string& text) : name(testing::TempDir() + "veltrinTuiGameTest.epd") {
        std::ofstream(name, std::ios::binary) << text;
    }
    ~SuiteFile() { std::remove(name.c_str()); }
};

std::string runSuite(TUIGame& game, const std::string& args) {
    CapturedOutput out;
    EXPECT_TRUE(game.runCommand("testsuite " + args));
    return out.str();
}

TEST(TUIGameTest, TestSuiteFailures) {
    const std::string mate = "6k1/5ppp/8/8/8/8/8/R5K1 w - - bm Ra8#;";
    const std::string huge(3 << 20, 'x');
    struct Case {
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {mate + " id \"" + huge + "\";\n", "Parse error, line 1: Line too long\n"},
        {mate + "\n#" + huge + "\n", "Ra8#"},  // first line reported, then the error
        {huge + "\n", "Parse error, line 1: Line too long\n"},
        {mate + "\r\n\r\n", "IO error: end of file\n"},  // Windows line ends
        {"6k1/5ppp/8/8/8/8/8/R5K1 w - - bm ;\n", " 0   0/  1  : Ra8#"},  // no best move listed: not solved
    };
    for (const Case& c : cases) {
        SuiteFile file(c.text);
        auto computer = std::make_shared<ComputerPlayer>();
        TUIGame game(std::make_shared<ScriptedPlayer>(std::vector<std::string>{}), computer);
        const U64 hash = game.position.hash;
        const std::string out = runSuite(game, file.name + " 50");
        EXPECT_NE(out.find(c.expected), std::string::npos) << out.substr(0, 200);
        EXPECT_LT(out.size(), 1000u);
        EXPECT_EQ(game.position.hash, hash);
        EXPECT_EQ(game.currentIndex, 0);
    }
}

TEST(TUIGameTest, TestSuiteNeedsAComputerAndAFile) {
    SuiteFile file("6k1/5ppp/8/8/8/8/8/R5K1 w - - bm Ra8#;\n");
    auto person = std::make_shared<ScriptedPlayer>(std::vector<std::string>{});
    TUIGame people(person, person);
    EXPECT_EQ(runSuite(people, file.name + " 50"), "No computer player available\n");
    EXPECT_EQ(runSuite(people, file.name), "");  // no time: nothing done
    // A side that is not human is not yet the engine's.
    TUIGame scripted(person, std::make_shared<ScriptedPlayer>(std::vector<std::string>{}, false));
    EXPECT_EQ(runSuite(scripted, file.name + " 50"), "No computer player available\n");

    TUIGame game(person, std::make_shared<ComputerPlayer>());
    // A directory: opened or not, reading it fails with a message.
    EXPECT_EQ(runSuite(game, testing::TempDir() + " 50").rfind("IO error: ", 0), 0u);
}

}  // namespace
