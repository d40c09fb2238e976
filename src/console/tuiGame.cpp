#include "console/tuiGame.h"

#include <algorithm>
#include <cstdlib>
#include <iomanip>
#include <iostream>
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
    const CommandWords fileAndTime = splitAtFirstBlank(args);
    if (!fileAndTime.hasArgument)
        return;
    const std::string& fileName = fileAndTime.word;
    const std::string& timeText = fileAndTime.argument;
    int maxTime;
    if (!parseInt(timeText, maxTime)) {
        std::cout << "Error parsing number: " << timeText << std::endl;
        return;
    }
    if (maxTime < 0) {
        std::cout << "Can not run a test suite with a negative thinking time: " << maxTime << std::endl;
        return;
    }
    TestSuiteFile file;
    if (!file.open(fileName)) {
        std::cout << "IO error: can not open " << fileName << std::endl;
        return;
    }
    Player* player = whiteSide.get();
    if (player->isHuman())
        player = blackSide.get();
    if (player->isHuman()) {
        std::cout << "No computer player available" << std::endl;
        return;
    }
    ComputerPlayer& computer = static_cast<ComputerPlayer&>(*player);

    int lineNumber = 0, solved = 0, tested = 0;
    try {
        for (;;) {
            std::string line;
            const LineRead read = file.nextLine(line);
            lineNumber++;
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
                std::cout << "Parse error, line:" << lineNumber << std::endl;
                return;
            }
            Position pos = TextIO::parseFen(fen);
            // A mate or stalemate in the file: there is nothing to search
            // and no listed move can be legal.
            if (MoveGen::legalMoves(pos).size == 0)
                throw ChessParseError("No legal move");
            computer.clearHashTable();
            const auto [best, searchText] = computer.searchTestPosition(pos, maxTime);

            std::vector<std::string> words;
            splitWords(bestMoves, words);
            bool correct = false;
            for (const std::string& word : words) {
                const Move m = TextIO::parseMove(pos, word);
                if (m.isEmpty())
                    throw ChessParseError("Invalid move " + word);
                if (m == best) {
                    correct = true;
                    break;
                }
            }
            solved += correct;
            tested++;
            std::ostringstream out;
            out << std::setw(3) << lineNumber << ' ' << std::setw(6) << TextIO::moveToText(pos, best, false) << ' '
                << std::setw(6) << best.score << ' ' << (correct ? 1 : 0) << ' ' << std::setw(3) << solved << '/'
                << std::setw(3) << tested << ' ' << bestMoves << " : " << searchText;
            std::cout << out.str() << std::endl;
        }
    } catch (const std::ios_base::failure& e) {
        std::cout << "IO error: " << e.what() << std::endl;
    } catch (const ChessParseError& e) {
        std::cout << "Parse error, line " << lineNumber << ": " << e.what() << std::endl;
    }
}
