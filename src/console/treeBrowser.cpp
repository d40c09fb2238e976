/*
 * Lets a user walk a search-tree dump by commands, one node at a time. openDump first checks the
 * header and makes sure the file carries forward pointers; browseTreeLog then alternates between
 * printCurrentIfDue, a prompt and execute. Two fields link the rounds: current, the entry the user
 * stands on, and printNode, which tells the next round whether to show it. Commands that move set
 * printNode, while those that print their own answer clear it. Positions are rebuilt by replaying
 * the moves from the root.
 */
#include "console/treeBrowser.h"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <vector>

#include "chess/lineInput.h"
#include "chess/textio.h"
#include "chess/util.h"
#include "console/treeLogFile.h"

namespace {

const char* const helpLines[] = {
    "  p              - Print move sequence",
    "  n              - Print node info corresponding to move sequence",
    "  l [move]       - List child nodes, optionally only for one move",
    "  d [n1 [n2...]] - Go to child \"n\"",
    "  move           - Go to child \"move\", if unique",
    "  u [levels]     - Move up",
    "  h [key]        - Find nodes with current (or given) hash key",
    "  num            - Go to node \"num\"",
    "  q              - Quit",
    "  ?              - Print this help",
};

// Reads a hexadecimal number of at most 64 bits (leading zeros aside), after
// an optional "0x", and nothing else.
bool parseHexKey(const std::string& text, U64& key) {
    std::string digits = trim(text);
    if (digits.compare(0, 2, "0x") == 0)
        digits.erase(0, 2);
    if (digits.empty())
        return false;
    // Sixteen digits of four bits fill the 64-bit value, so the shifts below lose nothing. All
    // zeros give npos here and the key 0.
    const std::size_t significant = digits.find_first_not_of('0');
    if (significant != std::string::npos && digits.size() - significant > 16)
        return false;
    U64 value = 0;
    for (char c : digits) {
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            return false;
        value = value << 4 | U64(d);
    }
    key = value;
    return true;
}

// Exactly four characters that read, lower-cased, as from and to squares.
bool looksLikeMove(const std::string& cmd) {
    if (cmd.size() != 4)
        return false;
    const std::string s = toLower(cmd);
    return s[0] >= 'a' && s[0] <= 'h' && s[1] >= '1' && s[1] <= '8' && s[2] >= 'a' && s[2] <= 'h' &&
           s[3] >= '1' && s[3] <= '8';
}

// Checks the header and completes the forward pointers; false (with the
// reason printed) when the file cannot be browsed. Nothing is written to a
// file whose header does not hold a valid position.
bool openDump(TreeLogFile& log, const std::string& fileName, Position& root, std::ostream& out) {
    if (!log.open(fileName)) {
        out << "Cannot open file " << fileName << std::endl;
        return false;
    }
    unsigned char header[TreeLogFile::HEADER_SIZE];
    if (!log.readHeader(header, TreeLogFile::HEADER_SIZE)) {
        // A negative size means the size could not be found out, so that case is reported as a
        // read failure, not as a short file.
        if (log.byteSize() >= 0 && log.byteSize() < TreeLogFile::HEADER_SIZE)
            out << "Not a tree dump, shorter than " << TreeLogFile::HEADER_SIZE << " bytes: " << fileName << std::endl;
        else
            out << "Cannot read file " << fileName << std::endl;
        return false;
    }
    // The length byte is signed: 0xC8 reads as -56 and is refused. The text starts at byte 1, so a
    // length below FLAG_OFFSET ends it before the flag byte.
    const int fenLength = static_cast<signed char>(header[0]);
    if (fenLength < 0 || fenLength >= TreeLogFile::FLAG_OFFSET) {
        out << "Not a tree dump, FEN length " << fenLength << " out of range: " << fileName << std::endl;
        return false;
    }
    try {
        root = TextIO::parseFen(std::string(reinterpret_cast<const char*>(header + 1), fenLength));
    } catch (const ChessParseError& e) {
        out << "Not a tree dump, invalid FEN (" << e.what() << "): " << fileName << std::endl;
        return false;
    }
    if (header[TreeLogFile::FLAG_OFFSET] >= TreeLogFile::POINTERS_PRESENT)
        return true;
    if (!log.isWritable()) {
        out << "Cannot add the forward pointers to the read-only file " << fileName << std::endl;
        return false;
    }
    out << "Computing forward pointers..." << std::endl;
    // The flag byte is written after all the pointers, so a pass that failed part-way is run again
    // at the next opening.
    if (!log.computeForwardPointers()) {
        out << "Computing forward pointers... failed, cannot read or write " << fileName << std::endl;
        return false;
    }
    out << "Computing forward pointers... done" << std::endl;
    return true;
}

// Keeps references to the dump and the output stream, which must outlive it, but its own copy of
// the root position.
class TreeBrowser {
public:
    TreeBrowser(TreeLogFile& dumpFile, const Position& rootPosition, std::ostream& output)
        : dump(dumpFile), root(rootPosition), out(output) {}

    // Runs one command; false when it ends the browser.
    bool execute(const std::string& cmd);
    void printCurrentIfDue();

private:
    void printPath();
    void goToMove(const std::string& cmd);
    void goUp(const std::string& cmd);
    void printNodePath();
    void goDown(const std::string& cmd);
    void findKey(const std::string& cmd);
    Position currentPosition();

    TreeLogFile& dump;
    const Position root;
    std::ostream& out;
    // Entry index in the dump; -1 stands for the root position, above all entries.
    int current = -1;
    // Starts true so that the root is shown before the first prompt.
    bool printNode = true;
};

Position TreeBrowser::currentPosition() {
    // Not looked at: after an illegal move in the path, the position before that move is used.
    int illegalAt = -1;
    return dump.positionAt(root, current, illegalAt);
}

void TreeBrowser::printCurrentIfDue() {
    if (!printNode)
        return;
    printPath();
    dump.printNodeLine(out, current);
    int illegalAt = -1;
    const Position pos = dump.positionAt(root, current, illegalAt);
    // illegalAt is an index into the move path, and positionAt stopped before playing that move,
    // so pos is still a legal position to draw.
    if (illegalAt >= 0) {
        out << "Illegal move in the path: " << TextIO::moveToCoordinates(dump.movePath(current)[illegalAt])
            << ", the position before it:\n";
    }
    char key[20];
    std::snprintf(key, sizeof key, "%016llx", static_cast<unsigned long long>(pos.searchKey()));
    out << TextIO::boardDiagram(pos) << TextIO::toFen(pos) << '\n' << key << '\n';
    if (current >= 0)
        dump.printChildLines(out, current);
}

void TreeBrowser::printPath() {
    for (const Move& m : dump.movePath(current))
        out << ' ' << TextIO::moveToCoordinates(m);
    out << '\n';
}

void TreeBrowser::goToMove(const std::string& cmd) {
    std::vector<int> found;
    NodeEnterRecord enter;
    // Several children may carry the same move. Then current stays and the matches are listed with
    // their numbers, so that one can be chosen by number.
    NodeLeaveRecord leave;
    for (int child : dump.childrenOf(current))
        if (dump.readNode(child, enter, leave) != TreeLogFile::NodeKind::none &&
            TextIO::moveToCoordinates(enter.move) == cmd)
            found.push_back(child);
    if (found.size() == 1) {
        current = found[0];
        printNode = true;
        return;
    }
    out << (found.empty() ? "No such move" : "Ambiguous move") << '\n';
    dump.printNodeLines(out, found);
    printNode = false;
}

void TreeBrowser::goUp(const std::string& cmd) {
    int levels = 1;
    const CommandWords words = splitAtFirstBlank(cmd);
    int n;
    if (words.hasArgument && parseInt(words.argument, n))
        levels = n;
    // Stops at the root: "u 5" from two levels below it ends at -1. A level count of zero or less
    // moves nowhere and just shows the node again.
    for (int k = 0; k < levels && current >= 0; k++)
        current = dump.parentOf(current);
    printNode = true;
}

void TreeBrowser::printNodePath() {
    std::vector<int> nodes{current};
    // Each parent is an earlier entry or -1, so the walk ends. From 5 with parents 2 and 0 it
    // collects 5, 2, 0, -1, which is then reversed to list the root first.
    while (nodes.back() >= 0)
        nodes.push_back(dump.parentOf(nodes.back()));
    std::reverse(nodes.begin(), nodes.end());
    dump.printNodeLines(out, nodes);
    printNode = false;
}

void TreeBrowser::goDown(const std::string& cmd) {
    std::vector<std::string> words;
    splitWords(cmd, words);
    std::vector<int> steps;
    for (std::size_t k = 1; k < words.size(); k++) {
        int n;
        if (!parseInt(words[k], n)) {
            // One word that is no number discards all the steps, and the command then acts as a
            // plain "d", which goes to child 0.
            steps.clear();
            break;
        }
        steps.push_back(n);
    }
    if (steps.empty())
        steps.push_back(0);
    // "d 0 2" goes to the first child and then to that child's third. A number out of range ends
    // the walk but keeps the steps already taken.
    for (int n : steps) {
        const std::vector<int> children = dump.childrenOf(current);
        if (n < 0 || n >= static_cast<int>(children.size()))
            break;
        current = children[n];
    }
    printNode = true;
}

void TreeBrowser::findKey(const std::string& cmd) {
    printNode = false;
    // The current position's key is the default; a given argument overwrites it. nodesWithKey
    // masks the key itself, so all 64 bits can be passed.
    U64 key = currentPosition().searchKey();
    const CommandWords words = splitAtFirstBlank(cmd);
    if (words.hasArgument && !parseHexKey(words.argument, key)) {
        out << "Not a hexadecimal key: " << words.argument << '\n';
        return;
    }
    dump.printNodeLines(out, dump.nodesWithKey(key));
}

bool TreeBrowser::execute(const std::string& cmd) {
    if (cmd.compare(0, 1, "q") == 0)
        return false;
    if (cmd.compare(0, 1, "?") == 0) {
        for (const char* line : helpLines)
            out << line << '\n';
        printNode = false;
    } else if (looksLikeMove(cmd)) {
        goToMove(cmd);
    } else if (cmd.compare(0, 1, "u") == 0) {
        goUp(cmd);
    } else if (cmd.compare(0, 1, "l") == 0) {
        dump.printChildLines(out, current, splitAtFirstBlank(cmd).argument);
        printNode = false;
    } else if (cmd.compare(0, 1, "n") == 0) {
        printNodePath();
    } else if (cmd.compare(0, 1, "d") == 0) {
        goDown(cmd);
    } else if (cmd.compare(0, 1, "p") == 0) {
        printPath();
        printNode = false;
    } else if (cmd.compare(0, 1, "h") == 0) {
        findKey(cmd);
    } else {
        int n;
        // -1 goes back to the root. Other text or a number out of range leaves current alone, and
        // the node is shown again.
        if (parseInt(cmd, n) && n >= -1 && n < dump.entryCount())
            current = n;
        printNode = true;
    }
    return true;
}

}  // namespace

void browseTreeLog(const std::string& fileName, std::istream& in, std::ostream& out) {
    TreeLogFile log;
    Position root;
    if (!openDump(log, fileName, root, out))
        return;
    TreeBrowser browser(log, root, out);
    std::string previous;
    for (;;) {
        browser.printCurrentIfDue();
        out << "Command:" << std::flush;
        std::string line;
        const LineRead read = readLine(in, line);
        if (read == LineRead::End)
            break;
        if (read == LineRead::TooLong)
            continue;  // no command, and not an empty line that repeats one
        // Repeating the last command allows stepping: after "u", each empty line goes up one more
        // level.
        if (line.empty())
            line = previous;
        previous = line;
        if (!browser.execute(line))
            break;
    }
}

// Binds the browser to the console; the loop itself is in the overload with streams.
void browseTreeLog(const std::string& fileName) {
    browseTreeLog(fileName, std::cin, std::cout);
}
