#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include "console/treeBrowser.h"
#include "console/treeDumpWriter.h"
#include "console/treeLogFile.h"
#include "testPositions.h"

using namespace testing_support;

namespace {

std::string readFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Move move(const std::string& text) { return TextIO::parseUciMove(text); }

// A fresh folder in the test framework's temporary directory for one test's
// dump files, removed with them when the test ends.
class ScratchFolder {
public:
    ScratchFolder() {
        const std::filesystem::path base(::testing::TempDir());
        std::error_code error;
        for (int n = 0; n < 1000 && !error; n++) {
            const std::filesystem::path candidate = base / ("treeLogFileTest-" + std::to_string(n));
            if (std::filesystem::create_directory(candidate, error)) {
                dir = candidate;
                return;
            }
        }
        throw std::runtime_error("no fresh folder in " + base.string());
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    std::string path(const std::string& name) const { return (dir / name).string(); }

private:
    std::filesystem::path dir;
};

// The pass on a tree of several thousand nodes, so that many subtrees reach
// back over the windows in which the pass reads the file: afterwards the
// file holds exactly the pointers the writer knows, and the flag.
TEST(TreeLogFileTest, ForwardPointersOfALargeTree) {
    TreeDumpWriter writer(startFen);
    writer.search(4);
    ASSERT_GT(writer.size(), 5 * 4096);
    const ScratchFolder folder;
    const std::string name = folder.path("large.dump");
    writeFile(name, writer.bytes(false) + "\x01\x02");
    {
        TreeLogFile log;
        ASSERT_TRUE(log.open(name));
        EXPECT_EQ(writer.size(), log.entryCount());
        ASSERT_TRUE(log.computeForwardPointers());
        // The root's children: the twenty moves of the start position.
        EXPECT_EQ(20u, log.childrenOf(-1).size());
    }
    EXPECT_EQ(writer.bytes(true) + "\x01\x02", readFile(name));
}

// The pass writes through a leave record only into the enter record that it
// names: not through a word naming the header, no entry, itself or another
// leave record, whether that entry lies in the window the pass is reading
// (4096 entries) or behind it. Afterwards the file equals the input but for
// the pointers of the intact nodes and the flag.
TEST(TreeLogFileTest, ForwardPointersThroughDamagedLinks) {
    // Node 0 with 2100 children, so that its leave record (4201) lies in the
    // second window; then node 4202 with children 4203 and 4205, never left.
    TreeDumpWriter tree(startFen);
    const int first = tree.enter(-1, move("e2e4"), -5, 5, 1, 2);
    for (int k = 0; k < 2100; k++)
        tree.leave(tree.enter(first, move("e7e5"), -5, 5, 2, 1), k, 0, 0, k);
    tree.leave(first, 0, 0, 0, 1);
    const int open = tree.enter(-1, move("d2d4"), -5, 5, 1, 2);
    tree.leave(tree.enter(open, move("d7d5"), -5, 5, 2, 1), 1, 0, 0, 2);
    tree.leave(tree.enter(open, move("g8f6"), -5, 5, 2, 1), 2, 0, 0, 3);
    ASSERT_EQ(4207, tree.size());
    struct Case {
        const char* what;
        int entry;  // -1: none changed
        std::int64_t word;
        int unlinked;  // the enter record that keeps -1 (or -1)
    };
    const Case cases[] = {
        {"intact", -1, 0, -1},
        {"leave record naming -8, the header's bytes", 2, -8, 1},
        {"leave record naming -2", 4204, -2, 4203},
        {"leave record naming itself", 2, 2, 1},
        {"leave record naming itself, in the second window", 4206, 4206, 4205},
        {"leave record naming a leave record in its window", 4, 2, 3},
        {"leave record naming a leave record behind its window", 4204, 2, 4203},
        {"leave record naming a point past the file, so an enter record", 4206, 1 << 30, 4205},
        {"enter record of a node never left naming a later enter record", open, open + 1, -1},
    };
    const ScratchFolder folder;
    const std::string name = folder.path("pass.dump");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TreeDumpWriter w = tree;
        if (c.entry >= 0)
            w.patch(c.entry, 0, 4, c.word);
        writeFile(name, w.bytes(false));
        if (c.unlinked >= 0)
            w.patch(c.unlinked, 0, 4, -1);
        {
            TreeLogFile log;
            ASSERT_TRUE(log.open(name));
            EXPECT_TRUE(log.computeForwardPointers());
        }
        EXPECT_EQ(w.bytes(true), readFile(name));
    }
}

// A hand-made tree from the start position, with its pointers:
//   0 e2e4 { 1 e7e5 (2), 3 e7e4 (4) } 5, 6 d2d4 7
// e7e4 cannot be played after e2e4.
TreeDumpWriter handTree() {
    TreeDumpWriter w(startFen);
    const int e4 = w.enter(-1, move("e2e4"), -100, 100, 1, 2);
    const int e5 = w.enter(e4, move("e7e5"), -100, 100, 2, 1);
    w.leave(e5, 10, 0, 5, 0x123456789abcULL);
    const int bad = w.enter(e4, move("e7e4"), -100, 100, 2, 1);
    w.leave(bad, 20, 1, 6, 0x123456789abcULL);
    w.leave(e4, -10, 2, 7, 0x1111);
    const int d4 = w.enter(-1, move("d2d4"), -100, 100, 1, 2);
    w.leave(d4, 30, 5, 8, 0x2222);
    return w;
}

// Links that point outside the file or the wrong way count as missing: the
// walks end and see only what the checked links give.
TEST(TreeLogFileTest, DamagedLinks) {
    struct Case {
        const char* what;
        int entry, offset, bytes;
        std::int64_t value;
        std::vector<int> rootChildren, e4Children;
        int parentOfE5;
        std::size_t pathToE5;
    };
    const Case cases[] = {
        {"intact", 0, 0, 0, 0, {0, 6}, {1, 3}, 0, 2},
        {"parent is the node itself", 1, 4, 4, 1, {0, 6}, {3}, -1, 1},
        {"parent after the node", 1, 4, 4, 5, {0, 6}, {3}, -1, 1},
        {"parent below -1", 1, 4, 4, -7, {0, 6}, {3}, -1, 1},
        {"leave index past the end", 0, 0, 4, 99, {0}, {1, 3}, 0, 2},
        {"leave index at another node's leave record", 0, 0, 4, 2, {0}, {1, 3}, 0, 2},
        {"leave record naming another enter record", 5, 0, 4, 1, {0}, {1, 3}, 0, 2},
        {"leave record naming no entry", 7, 0, 4, -5, {0, 6}, {1, 3}, 0, 2},
        {"leave record naming itself", 2, 0, 4, 2, {0, 6}, {1}, 0, 2},
    };
    const ScratchFolder folder;
    const std::string name = folder.path("links.dump");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TreeDumpWriter w = handTree();
        if (c.bytes > 0)
            w.patch(c.entry, c.offset, c.bytes, c.value);
        writeFile(name, w.bytes(true));
        TreeLogFile log;
        ASSERT_TRUE(log.open(name));
        EXPECT_EQ(c.rootChildren, log.childrenOf(-1));
        EXPECT_EQ(c.e4Children, log.childrenOf(0));
        EXPECT_EQ(c.parentOfE5, log.parentOf(1));
        EXPECT_EQ(c.pathToE5, log.movePath(1).size());
    }
}

// The node display: an illegal move in the path is named and the position
// before it shown; an entry that is no node says so; the search-key line of
// a position with a half-move clock above 79 has the clock's key mixed in;
// a move that two children share is ambiguous.
TEST(TreeLogFileTest, BrowserEdgeCases) {
    TreeDumpWriter w = handTree();
    w.patch(5, 0, 4, 1);  // entry 5 names entry 1, which is not its enter record
    const ScratchFolder folder;
    const std::string name = folder.path("display.dump");
    writeFile(name, w.bytes(true));
    std::istringstream in("3\n5\n0\n");
    std::ostringstream out;
    browseTreeLog(name, in, out);
    const std::string text = out.str();
    EXPECT_NE(std::string::npos, text.find("Command: e2e4 e7e4\n"
                                           "  1        3 e7e4 a:  -100 b:   100 p: 2 d: 1 s:>=    20 e:     6 sub:0\n"
                                           "Illegal move in the path: e7e4, the position before it:\n"));
    EXPECT_NE(std::string::npos, text.find("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1\n"));
    EXPECT_NE(std::string::npos, text.find("Command:\n -1        5 (not a node)\n"));
    // Node 0 lost its leave record: no result part.
    EXPECT_NE(std::string::npos, text.find("Command: e2e4\n  0        0 e2e4 a:  -100 b:   100 p: 1 d: 2\n"));

    TreeDumpWriter late("4k3/8/8/8/8/8/4P3/4K3 w - - 85 60");
    writeFile(name, late.bytes(true));
    std::istringstream none("");
    std::ostringstream shown;
    browseTreeLog(name, none, shown);
    const Position pos = TextIO::parseFen("4k3/8/8/8/8/8/4P3/4K3 w - - 85 60");
    char key[20];
    std::snprintf(key, sizeof key, "%016llx\n", static_cast<unsigned long long>(pos.hash ^ Position::halfMoveKeys[85]));
    EXPECT_NE(std::string::npos, shown.str().find(key));

    // Two children with one move: the move command lists both and stays.
    TreeDumpWriter twice(startFen);
    twice.leave(twice.enter(-1, move("e2e4"), -5, 5, 1, 0), 1, 0, 2, 3);
    twice.leave(twice.enter(-1, move("e2e4"), -6, 6, 1, 0), 4, 0, 5, 6);
    writeFile(name, twice.bytes(true));
    std::istringstream ambiguous("e2e4\n");
    std::ostringstream listed;
    browseTreeLog(name, ambiguous, listed);
    EXPECT_NE(std::string::npos, listed.str().find("Command:Ambiguous move\n"
                                                   "  0        0 e2e4 a:    -5 b:     5 p: 1 d: 0 s:=      1 e:     2 sub:0\n"
                                                   "  1        2 e2e4 a:    -6 b:     6 p: 1 d: 0 s:=      4 e:     5 sub:0\n"
                                                   "Command:"));

    // A clock the FEN reader bounds: the move is made, and the counter grows
    // from the bound without overflowing.
    TreeDumpWriter full("4k3/8/8/8/8/8/4P3/4K3 w - - 2147483647 1");
    full.leave(full.enter(-1, move("e1d1"), -5, 5, 1, 0), 0, 0, 0, 0);
    writeFile(name, full.bytes(true));
    std::istringstream toChild("0\n");
    std::ostringstream child;
    browseTreeLog(name, toChild, child);
    EXPECT_NE(std::string::npos, child.str().find("4k3/8/8/8/8/8/4P3/3K4 b - - 1000001 1\n"));
}

}  // namespace

namespace {

// A root with very many children (a damaged or hostile dump): every node
// line of "l" and "h" still carries its child number, and the listing reads
// the root's children once, not once per line.
TEST(TreeLogFileTest, ManySiblingsListedWithTheirNumbers) {
    constexpr int CHILDREN = 40000;
    TreeDumpWriter flat(startFen);
    for (int k = 0; k < CHILDREN; k++)
        flat.leave(flat.enter(-1, move("e2e4"), -5, 5, 1, 0), k % 1000, 0, 0, 0x77);
    const ScratchFolder folder;
    const std::string name = folder.path("flat.dump");
    writeFile(name, flat.bytes(true));
    std::istringstream commands("l\nh 77\n");
    std::ostringstream out;
    browseTreeLog(name, commands, out);
    const std::string text = out.str();
    const std::string last = "39999    79998 e2e4 a:    -5 b:     5 p: 1 d: 0 s:=    999 e:     0 sub:0\n";
    size_t first = text.find(last);
    ASSERT_NE(std::string::npos, first);
    EXPECT_NE(std::string::npos, text.find(last, first + 1));  // listed by "l" and by "h"
}

// Child numbers where the parents of consecutive lines interleave: node 0
// with many children and, between them inside node 0's range, as many nodes
// that name the root as their parent (which the root's children jump over);
// then children of the root, and pairs of nodes whose parent links name the
// leave records of those children (each such parent's children are a tail
// of the root's walk); then parent links that name no entry before the
// node. Every node line of one listing of all nodes, and of some child
// listings, carries the node's place in childrenOf of its parent, or -1.
TEST(TreeLogFileTest, ChildNumbersOfInterleavedParents) {
    constexpr int CROWD = 300;
    TreeDumpWriter w(startFen);
    const U64 key = 0x77;
    const int first = w.enter(-1, move("e2e4"), -5, 5, 1, 1);
    for (int k = 0; k < CROWD; k++) {
        w.leave(w.enter(first, move("e7e5"), -5, 5, 2, 0), k, 0, 0, key);
        w.leave(w.enter(-1, move("d2d4"), -5, 5, 1, 0), k, 0, 0, key);
    }
    w.leave(first, 0, 0, 0, key);
    std::vector<int> rootChildren, leaveRecords, pairs;
    for (int k = 0; k < CROWD; k++) {
        rootChildren.push_back(w.enter(-1, move("g1f3"), -5, 5, 1, 0));
        w.leave(rootChildren.back(), k, 0, 0, key);
        leaveRecords.push_back(w.size() - 1);
    }
    for (int parent : leaveRecords)
        for (int twice = 0; twice < 2; twice++) {
            pairs.push_back(w.enter(parent, move("b1c3"), -5, 5, 1, 0));
            w.leave(pairs.back(), twice, 0, 0, key);
        }
    w.leave(w.enter(-7, move("c2c4"), -5, 5, 1, 0), 0, 0, 0, key);
    const int late = w.enter(-1, move("c2c4"), -5, 5, 1, 0);
    w.patch(late, 4, 4, late + 1);
    w.leave(late, 0, 0, 0, key);
    const ScratchFolder folder;
    const std::string name = folder.path("interleaved.dump");
    writeFile(name, w.bytes(true));

    TreeLogFile log;
    ASSERT_TRUE(log.open(name));
    std::ostringstream out;
    log.printNodeLines(out, log.nodesWithKey(key));
    const std::vector<int> parents{-1, first, leaveRecords.front(), leaveRecords.back()};
    for (int parent : parents)
        log.printChildLines(out, parent);
    // Walks that share the root's chain, in the order that tests the sharing:
    // from inside the chain, the root's own walk running into that one, then
    // from further up, then the root's children again.
    log.printNodeLines(out, {pairs.back(), rootChildren[0], pairs.front(), rootChildren[5]});
    std::istringstream lines(out.str());
    int checked = 0, outside = 0;
    for (std::string line; std::getline(lines, line);) {
        int number = 0, node = 0;
        ASSERT_EQ(2, std::sscanf(line.c_str(), "%d %d", &number, &node)) << line;
        const std::vector<int> siblings = log.childrenOf(log.parentOf(node));
        const auto at = std::find(siblings.begin(), siblings.end(), node);
        EXPECT_EQ(at == siblings.end() ? -1 : at - siblings.begin(), number) << line;
        checked++;
        outside += number == -1;
    }
    // Every node, the children of the four parents, the last listing.
    EXPECT_EQ(w.size() / 2 + (1 + CROWD) + CROWD + 2 + 2 + 4, checked);
    EXPECT_EQ(CROWD + 2, outside);
}

}  // namespace
