/*
 * Reads UCI commands line by line, splits each into words and carries it out on the command
 * thread, while searches run on the engine's own thread. "position" only records a position and
 * its moves here; "go" hands both to the engine, which replays them. The engine is created by the
 * first command that needs it, and commands that merely stop or reset do nothing before then.
 * Replies go out through writeLine, so they can't mix with the lines of a running search.
 */
#include "uci/uciProtocol.h"

#include <iostream>

#include "chess/lineInput.h"
#include "chess/textio.h"
#include "chess/util.h"
#include "eval/parameters.h"
#include "uci/engineBanner.h"
#include "uci/outputLock.h"
#include "uci/uciOptions.h"

namespace {

constexpr const char* AUTHOR = "Tovald Brenholm";
constexpr const char* WEB_PAGE = "https://veltrin.example.org/";

// The "go" keywords followed by a number, and the record field each fills.
struct GoNumberKeyword {
    const char* word;
    int GoParameters::*field;
};
// parseGoWords skips a word that is neither listed here nor one of the keywords it handles itself.
constexpr GoNumberKeyword GO_NUMBER_KEYWORDS[] = {
    {"wtime", &GoParameters::whiteTime},     {"btime", &GoParameters::blackTime},
    {"winc", &GoParameters::whiteInc},       {"binc", &GoParameters::blackInc},
    {"movestogo", &GoParameters::movesLeft}, {"depth", &GoParameters::depthLimit},
    {"nodes", &GoParameters::nodeLimit},     {"mate", &GoParameters::mateIn},
    {"movetime", &GoParameters::fixedMoveTime},
};

// Words [from, to) joined by single blanks, lower-cased when asked.
std::string joinWords(const std::vector<std::string>& words, size_t from, size_t to, bool lower) {
    // Each word is added with a blank after it and trim drops the last one; an empty range gives
    // an empty string.
    std::string text;
    for (size_t i = from; i < to; i++)
        text += (lower ? toLower(words[i]) : words[i]) + " ";
    return trim(text);
}

// Parses words[from..] as UCI moves into out up to the first word that is
// not one; returns that word's index (words.size() when all were moves).
size_t readUciMoves(const std::vector<std::string>& words, size_t from, std::vector<Move>& out) {
    // Only the form of a move is checked here. Legality depends on the position reached, so
    // EngineControl::loadGame tests it during replay.
    size_t i = from;
    for (; i < words.size(); i++) {
        const Move m = TextIO::parseUciMove(words[i]);
        if (m.isEmpty())
            break;
        out.push_back(m);
    }
    return i;
}

}  // namespace

void UCIProtocol::readLoop(bool uciTyped) { readLoop(std::cin, std::cout, uciTyped); }

void UCIProtocol::readLoop(std::istream& in, std::ostream& out, bool uciTyped) {
    UCIProtocol protocol(out);
    // Answers a "uci" that the caller has already consumed, before any further input is read.
    if (uciTyped)
        protocol.executeCommand("uci");
    std::string line;
    while (!protocol.quit) {
        // A line too long to take arrives empty and is ignored.
        if (readLine(in, line) == LineRead::End) {
            // End of input is handled like a typed "quit", so a running search is stopped and
            // joined before the loop is left.
            protocol.executeCommand("quit");
            break;
        }
        protocol.executeCommand(line);
    }
}

// Begins at the standard start position, so a "go" with no "position" before it has something to
// search.
UCIProtocol::UCIProtocol(std::ostream& output) : pos(TextIO::parseFen(startFen)), out(output) {}

void UCIProtocol::createEngine() { engine = std::make_shared<EngineControl>(out); }

// Building the engine allocates its transposition table, so that waits until a command needs it;
// "uci" is answered without one.
void UCIProtocol::ensureEngine() {
    if (!engine)
        createEngine();
}

void UCIProtocol::executeCommand(const std::string& line) {
    std::vector<std::string> words;
    splitWords(trim(line), words);
    if (words.empty())
        return;
    // Matching is case-sensitive and looks at the first word only; an unknown command falls
    // through the chain without a reply.
    const std::string& cmd = words[0];
    try {
        if (cmd == "uci") {
            printIdentification();
        } else if (cmd == "isready") {
            // The engine is built before the answer, so "readyok" is sent only once its table has
            // been set up.
            ensureEngine();
            writeLine(out, "readyok");
        } else if (cmd == "setoption") {
            setOption(words);
        } else if (cmd == "ucinewgame") {
            if (engine) {
                // The table must not be cleared under a running search.
                engine->haltThread();
                engine->resetForNewGame();
            }
        } else if (cmd == "position") {
            setPosition(words);
        } else if (cmd == "go") {
            startGo(words);
        } else if (cmd == "stop") {
            // haltThread joins the search thread, so "bestmove" is out before the next command is
            // read.
            if (engine)
                engine->haltThread();
        } else if (cmd == "ponderhit") {
            if (engine)
                engine->onPonderHit();
        } else if (cmd == "quit") {
            if (engine)
                engine->haltThread();
            quit = true;
        }
    } catch (const ChessParseError&) {
        // Unreadable text changes nothing and is not answered.
    }
}

void UCIProtocol::printIdentification() {
    writeLine(out, "id name " + engineName);
    writeLine(out, std::string("id author ") + AUTHOR);
    // Passed to each option below, but uciLine uses it only for the string type.
    const std::string about = engineName + " by " + AUTHOR + ", see " + WEB_PAGE;
    for (const UciOption& option : uciOptions())
        writeLine(out, option.uciLine(about));
    printRegistryOptions();
    writeLine(out, "uciok");
}

void UCIProtocol::printRegistryOptions() {
    for (const auto& entry : Parameters::getRegistry().byName) {
        const Parameters::ParamBase& p = *entry.second;
        // Hidden parameters are left out of the reply, yet setOption can still find them by name.
        if (!p.visible)
            continue;
        const std::string head = "option name " + p.name + " type ";
        switch (p.type) {
        case Parameters::Check:
            writeLine(out, head + "check default " + (p.boolValue() ? "true" : "false"));
            break;
        case Parameters::Spin:
            // The range fields belong to SpinParam, hence the cast; a parameter of another class
            // prints nothing.
            if (const auto* spin = dynamic_cast<const Parameters::SpinParam*>(&p))
                writeLine(out, head + "spin default " + std::to_string(spin->defaultValue) + " min " +
                                   std::to_string(spin->minValue) + " max " + std::to_string(spin->maxValue));
            break;
        case Parameters::Combo:
            // The registry keeps no list of allowed values, so none follow.
            writeLine(out, head + "combo default " + p.stringValue());
            break;
        case Parameters::Button:
            writeLine(out, head + "button");
            break;
        case Parameters::String:
            writeLine(out, head + "string default " + p.stringValue());
            break;
        default:
            break;
        }
    }
}

void UCIProtocol::setOption(const std::vector<std::string>& words) {
    ensureEngine();
    // Options and the table are read by a running search without a lock.
    engine->haltThread();
    if (words.size() < 2 || words[1] != "name")
        return;
    // The name may span several words, so it runs up to the word "value" or the end of the line.
    // For "setoption name Hash value 64", valueAt stops at 3, giving the name "hash" and the value
    // "64". Without "value" the text is empty, as when a button is pressed.
    size_t valueAt = 2;
    while (valueAt < words.size() && words[valueAt] != "value")
        valueAt++;
    const std::string name = joinWords(words, 2, valueAt, true);
    const std::string value = valueAt < words.size() ? joinWords(words, valueAt + 1, words.size(), true) : "";

    // The engine's own table is searched first, so a registry parameter with the same name would
    // not be reached.
    for (const UciOption& option : uciOptions()) {
        if (toLower(option.name) == name) {
            option.assign(*engine, value);
            return;
        }
    }
    Parameters& registry = Parameters::getRegistry();
    const auto it = registry.byName.find(name);
    if (it != registry.byName.end())
        it->second->assign(value);
}

void UCIProtocol::setPosition(const std::vector<std::string>& words) {
    if (words.size() < 2)
        return;
    std::string fen;
    size_t next;
    if (words[1] == "startpos") {
        fen = startFen;
        next = 2;
    } else if (words[1] == "fen") {
        next = 2;
        while (next < words.size() && words[next] != "moves")
            next++;
        // Case is kept because a FEN tells white pieces from black ones by it. With no "moves"
        // word the FEN takes the rest of the line.
        fen = joinWords(words, 2, next, false);
    } else {
        return;
    }
    if (fen.empty())
        return;
    Position newPos = TextIO::parseFen(fen);  // a bad FEN leaves everything as it was
    // Stored only after the parse has succeeded, since a ChessParseError leaves through
    // executeCommand. The old move list belongs to the old position and must go with it. A search
    // already running is not affected, as it works on the engine's own copy.
    pos = newPos;
    moves.clear();
    if (next < words.size() && words[next] == "moves")
        readUciMoves(words, next + 1, moves);
}

// Collects the words without weighing them against each other; when several limits are given,
// limitsFromGo decides which one counts.
GoParameters UCIProtocol::parseGoWords(const std::vector<std::string>& words, bool& ponder) {
    GoParameters go;
    ponder = false;
    size_t i = 1;
    while (i < words.size()) {
        const std::string& w = words[i];
        if (w == "searchmoves") {
            // The word that ends the list is read again as a keyword.
            i = readUciMoves(words, i + 1, go.restrictTo);
            continue;
        }
        if (w == "ponder") {
            ponder = true;
        } else if (w == "infinite") {
            go.untilStop = true;
        } else {
            for (const GoNumberKeyword& k : GO_NUMBER_KEYWORDS) {
                if (w == k.word) {
                    // The increment consumes the number, and the one at the end of the loop moves
                    // past it: in "go wtime 60000 btime 55000", i goes from 1 to 2 for the number,
                    // then to 3 for "btime". A keyword that ends the line has no number and leaves
                    // its field at 0.
                    if (i + 1 < words.size())
                        parseInt(words[++i], go.*k.field);
                    break;
                }
            }
        }
        i++;
    }
    return go;
}

// Returns as soon as the search thread is started, leaving the command loop free to read "stop" or
// "ponderhit". Both calls first halt any earlier search, so none needs stopping here.
void UCIProtocol::startGo(const std::vector<std::string>& words) {
    ensureEngine();
    bool ponder;
    const GoParameters go = parseGoWords(words, ponder);
    if (ponder)
        engine->beginPonder(pos, moves, go);
    else
        engine->beginSearch(pos, moves, go);
}
