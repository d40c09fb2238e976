#include "console/tuiGame.h"

#include <algorithm>
#include <cstdlib>
#include <iomanip>
#include <iostream>
#include <optional>
#include <sstream>

#include "chess/moveGen.h"
#include "chess/textio.h"
#include "chess/util.h"
#include "console/computerPlayer.h"
#include "console/humanPlayer.h"
#include "console/testSuiteFile.h"
#include "eval/evaluate.h"
#include "uci/uciProtocol.h"

namespace {

const char* const HELP_LINES[] = {
    "Enter a move, or one of the following special commands:",
    "  new             - Start a new game",
    "  undo            - Undo last half-move",
    "  redo            - Redo next half-move",
    "  swap            - Swap sides",
    "  go              - Same as swap",
    "  list            - List all moves in current game",
    "  setpos FEN      - Set a position using a FEN string",
    "  getpos          - Print current position in FEN notation",
    "  draw rep [move] - Claim draw by repetition",
    "  draw 50 [move]  - Claim draw by 50-move rule",
    "  draw offer move - Play move and offer draw",
    "  draw accept     - Accept a draw offer",
    "  resign          - Resign the current game",
    "  testsuite filename maxtime",
    "  book on|off     - Turn opening book on/off",
    "  time t          - Set computer thinking time, ms",
    "  perft d         - Run perft test to depth d",
    "  uci             - Switch to uci protocol.",
    "  help            - Show this help",
    "  quit            - Terminate program",
};

// The console computer player's table: 2^21 entries.
constexpr int CONSOLE_HASH_LOG2_SIZE = 21;

// The arguments of "testsuite": the file, and the thinking time of each
// position in ms.
struct SuiteArguments {
    std::string fileName;
    int maxTime = 0;
};

// Reads "filename maxtime". Nothing when the run is not to start: without a
// blank silently, with a time that is no number or is negative with a message.
std::optional<SuiteArguments> readSuiteArguments(const std::string& args) {
    const CommandWords fileAndTime = splitAtFirstBlank(args);
    if (!fileAndTime.hasArgument)
        return std::nullopt;
    SuiteArguments suite;
    const std::string& timeText = fileAndTime.argument;
    if (!parseInt(timeText, suite.maxTime)) {
        std::cout << "Error parsing number: " << timeText << std::endl;
        return std::nullopt;
    }
    if (suite.maxTime < 0) {
        std::cout << "Can not run a test suite with a negative thinking time: " << suite.maxTime << std::endl;
        return std::nullopt;
    }
    suite.fileName = fileAndTime.word;
    return suite;
}

// The engine's side of the game, white's first; none when neither side is
// played by a ComputerPlayer.
ComputerPlayer* computerPlayerOf(const Game& game) {
    if (auto* computer = dynamic_cast<ComputerPlayer*>(game.whiteSide.get()))
        return computer;
    return dynamic_cast<ComputerPlayer*>(game.blackSide.get());
}

// A test-suite run's counts so far.
struct SuiteCounts {
    int lineNumber = 0;  // lines read, skipped ones included
    int solved = 0;
    int tested = 0;
};

// Whether best is one of the listed moves. The words after the first match
// are not read; one before it that is no legal move throws ChessParseError.
bool isListedMove(Position& pos, const std::string& bestMoves, const Move& best) {
    std::vector<std::string> words;
    splitWords(bestMoves, words);
    for (const std::string& word : words) {
        const Move m = TextIO::parseMove(pos, word);
        if (m.isEmpty())
            throw ChessParseError("Invalid move " + word);
        if (m == best)
            return true;
    }
    return false;
}

// The result line of a tested position, the counts including it.
void printResultLine(const SuiteCounts& counts, const Position& pos, const Move& best, bool correct,
                     const std::string& bestMoves, const std::string& searchText) {
    std::ostringstream out;
    out << std::setw(3) << counts.lineNumber << ' ' << std::setw(6) << TextIO::moveToText(pos, best, false) << ' '
        << std::setw(6) << best.score << ' ' << (correct ? 1 : 0) << ' ' << std::setw(3) << counts.solved << '/'
        << std::setw(3) << counts.tested << ' ' << bestMoves << " : " << searchText;
    std::cout << out.str() << std::endl;
}

// Tests the file's positions in turn with a result line for each, until the
// end of the file or the first bad line, which gets the last line.
void runSuiteFile(TestSuiteFile& file, ComputerPlayer& computer, int maxTime) {
    SuiteCounts counts;
    try {
        for (;;) {
            std::string line;
            const LineRead read = file.nextLine(line);
            counts.lineNumber++;
            if (read == LineRead::End) {
                std::cout << "IO error: end of file" << std::endl;
                return;
            }
            if (read == LineRead::TooLong)
                throw ChessParseError("Line too long");
            if (line.empty() || line[0] == '#')
                continue;
            std::string fen, bestMoves;
            if (!TestSuiteFile::splitTestLine(line, fen, bestMoves)) {
                std::cout << "Parse error, line:" << counts.lineNumber << std::endl;
                return;
            }
            Position pos = TextIO::parseFen(fen);
            // A mate or stalemate in the file: there is nothing to search
            // and no listed move can be legal.
            if (MoveGen::legalMoves(pos).size == 0)
                throw ChessParseError("No legal move");
            computer.clearHashTable();
            const auto [best, searchText] = computer.searchTestPosition(pos, maxTime);
            const bool correct = isListedMove(pos, bestMoves, best);
            counts.solved += correct ? 1 : 0;
            counts.tested++;
            printResultLine(counts, pos, best, correct, bestMoves, searchText);
        }
    } catch (const std::ios_base::failure& e) {
        std::cout << "IO error: " << e.what() << std::endl;
    } catch (const ChessParseError& e) {
        std::cout << "Parse error, line " << counts.lineNumber << ": " << e.what() << std::endl;
    }
}

}  // namespace

void runConsoleGame() {
    auto computer = std::make_shared<ComputerPlayer>();
    computer->hashTable.setSize(CONSOLE_HASH_LOG2_SIZE);
    // The game holds the only references, so that "uci" can free them.
    TUIGame game(std::make_shared<HumanPlayer>(), std::move(computer));
    game.playLoop();
}

bool TUIGame::runCommand(const std::string& cmd) {
    if (Game::runCommand(cmd))
        return true;
    if (cmd.rfind("testsuite ", 0) == 0) {
        runTestSuite(splitAtFirstBlank(cmd).argument);
        return true;
    }
    if (cmd == "uci")
        switchToUci();
    if (cmd == "help") {
        printHelp();
        return true;
    }
    return false;
}

void TUIGame::switchToUci() {
    whiteSide.reset();
    blackSide.reset();
    UCIProtocol::readLoop(true);
    std::cout.flush();
    std::exit(0);
}

void TUIGame::printHelp() const {
    std::string text;
    for (const char* line : HELP_LINES)
        text += std::string(line) + "\n";
    std::cout << text << std::flush;
}

void TUIGame::playLoop() {
    runCommand("new");
    for (;;) {
        printScreen();
        if (currentState() != InPlay)
            giveMoveToHuman();
        Player& player = playerToMove();
        const std::vector<Position> history = historyList();
        const bool drawOffered = currentIndex > 0 && offeredDraw[static_cast<size_t>(currentIndex) - 1];
        const std::string line = player.nextCommand(position, drawOffered, history);
        if (line == "quit")
            return;
        if (!handleInput(line))
            std::cout << "Invalid move: " << line << std::endl;
    }
}

void TUIGame::printScreen() {
    if (currentIndex > 0) {
        const size_t last = static_cast<size_t>(currentIndex) - 1;
        Position before = position;
        before.unmakeMove(playedMoves[last], undoRecords[last]);
        std::string text = TextIO::moveToText(before, playedMoves[last], false);
        if (offeredDraw[last])
            text += " (offer draw)";
        std::cout << "Last move: " << before.fullMoveNumber << (before.whiteToMove ? "." : "...") << ' ' << text
                  << std::endl;
    }

    Evaluate evaluator;
    int score = evaluator.evaluatePosition(position);
    if (!position.whiteToMove)
        score = -score;
    std::ostringstream eval;
    eval << "Eval: " << std::fixed << std::setprecision(2) << score * 0.01;
    std::cout << eval.str() << std::endl;

    std::cout << TextIO::boardDiagram(position);

    const std::string state = stateText(currentState());
    if (!state.empty())
        std::cout << state << std::endl;
}

std::vector<Position> TUIGame::historyList() const {
    std::vector<Position> history;
    Position p = position;
    for (int n = currentIndex; n > 0 && p.halfMoveClock != 0;) {
        n--;
        p.unmakeMove(playedMoves[static_cast<size_t>(n)], undoRecords[static_cast<size_t>(n)]);
        history.push_back(p);
    }
    std::reverse(history.begin(), history.end());
    return history;
}

void TUIGame::runTestSuite(const std::string& args) {
    const std::optional<SuiteArguments> suite = readSuiteArguments(args);
    if (!suite)
        return;
    TestSuiteFile file;
    if (!file.open(suite->fileName)) {
        std::cout << "IO error: can not open " << suite->fileName << std::endl;
        return;
    }
    ComputerPlayer* computer = computerPlayerOf(*this);
    if (!computer) {
        std::cout << "No computer player available" << std::endl;
        return;
    }
    runSuiteFile(file, *computer, suite->maxTime);
}
