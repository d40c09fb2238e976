// Search-tree dump browser on generated dumps, each written to a temporary
// file in the current directory and removed after:
// - a uniform tree of 32 moves a node, four plies deep (2,164,800 entries,
//   35 MB): the forward-pointer pass, an "h" scan of the whole file and the
//   children of the root;
// - the browser's "h" listing of one key that every node has, on two dumps
//   of about 20,000 nodes (640 KB) whose lines interleave parents:
//   "crowded", node 0 with 10,000 children and, between them inside node 0's
//   range, 10,000 nodes that name the root as their parent; and "parents at
//   leave records", 10,000 children of the root and one node for each whose
//   parent link names that child's leave record.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "benches.h"
#include "chess/util.h"
#include "console/treeBrowser.h"
#include "console/treeLogFile.h"

namespace {

constexpr int BRANCHING = 32;
constexpr int DEPTH = 4;
constexpr int CROWD = 10000;
constexpr std::uint64_t CROWD_KEY = 0x5eed;

// Writes a dump in file order: the header, then the entries, enter records
// without their forward pointers.
class DumpWriter {
public:
    explicit DumpWriter(std::ofstream& file) : out(file) {
        const char fen[] = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
        std::string header(128, '\0');
        header[0] = static_cast<char>(sizeof fen - 1);
        header.replace(1, sizeof fen - 1, fen);
        out << header;
    }

    // The enter record of the move from square k to k + 8; returns its index.
    int enter(int parent, int k, int ply) {
        put(-1, 4);
        put(parent, 4);
        put(k | (k + 8) << 6, 2);
        put(-100, 2);
        put(100, 2);
        put(ply, 1);
        put(DEPTH - ply, 1);
        return next++;
    }

    void leave(int self, int score, std::uint64_t key) {
        put(self, 4);
        put(score, 2);
        put(0, 2);
        put(score, 2);
        put(static_cast<std::int64_t>(key), 6);
        next++;
    }

    int entries() const { return next; }

private:
    void put(std::int64_t value, int n) {
        for (int k = n - 1; k >= 0; k--)
            out.put(static_cast<char>(static_cast<std::uint64_t>(value) >> (8 * k)));
    }

    std::ofstream& out;
    int next = 0;
};

// The subtree below the node entered at `parent`; every 97th node has key 0.
void uniformSubtree(DumpWriter& w, int parent, int ply, std::uint64_t& key) {
    for (int k = 0; k < BRANCHING; k++) {
        const int self = w.enter(parent, k, ply);
        if (ply < DEPTH)
            uniformSubtree(w, self, ply + 1, key);
        w.leave(self, k, key);
        key = (key + 1) % 97;
    }
}

void uniformTree(DumpWriter& w) {
    std::uint64_t key = 1;
    uniformSubtree(w, -1, 1, key);
}

void crowdedTree(DumpWriter& w) {
    const int first = w.enter(-1, 0, 1);
    for (int k = 0; k < CROWD; k++) {
        w.leave(w.enter(first, k % BRANCHING, 2), k, CROWD_KEY);
        w.leave(w.enter(-1, k % BRANCHING, 1), k, CROWD_KEY);
    }
    w.leave(first, 0, CROWD_KEY);
}

// CROWD children of the root, then one node for each of them whose parent
// link names that child's leave record: the walk over each such parent's
// children is the rest of the root's walk.
void leaveParentTree(DumpWriter& w) {
    std::vector<int> leaveRecords;
    for (int k = 0; k < CROWD; k++) {
        w.leave(w.enter(-1, k % BRANCHING, 1), k, CROWD_KEY);
        leaveRecords.push_back(w.entries() - 1);
    }
    for (int k = 0; k < CROWD; k++)
        w.leave(w.enter(leaveRecords[k], k % BRANCHING, 2), k, CROWD_KEY);
}

// Writes the dump without its forward pointers; the entry count, or -1 (with
// a message) when the file cannot be written.
int writeDump(const char* name, void (*fill)(DumpWriter&)) {
    std::ofstream file(name, std::ios::binary | std::ios::trunc);
    DumpWriter w(file);
    fill(w);
    file.close();
    if (!file) {
        std::printf("dump: cannot write %s\n", name);
        return -1;
    }
    return w.entries();
}

double secondsSince(std::int64_t t0) { return double(currentTimeMs() - t0) / 1000.0; }

std::size_t count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        n++;
    return n;
}

bool benchUniformTree(const char* name) {
    const int entries = writeDump(name, uniformTree);
    if (entries < 0)
        return false;
    TreeLogFile log;
    log.open(name);
    std::int64_t t0 = currentTimeMs();
    const bool passed = log.computeForwardPointers();
    const double pass = secondsSince(t0);
    t0 = currentTimeMs();
    const std::vector<int> found = log.nodesWithKey(0);
    const double scan = secondsSince(t0);
    t0 = currentTimeMs();
    const std::vector<int> children = log.childrenOf(-1);
    const double childMs = double(currentTimeMs() - t0);
    const bool right = passed && log.entryCount() == entries && children.size() == BRANCHING &&
                       found.size() == std::size_t(entries / 2 / 97);
    std::printf("dump %d entries: forward pointers %.3f s, h scan %.3f s (%zu nodes), children of the root %.1f ms%s\n",
                entries, pass, scan, found.size(), childMs, right ? "" : "  WRONG RESULT");
    return right;
}

// A dump for an "h" listing of CROWD_KEY: its shape, its number of lines
// and how many of them carry the child number -1.
struct Listing {
    const char* shape;
    void (*fill)(DumpWriter&);
    int lines, outside;
};

bool benchListing(const char* name, const Listing& c) {
    const int entries = writeDump(name, c.fill);
    if (entries < 0)
        return false;
    {
        TreeLogFile log;
        if (!log.open(name) || !log.computeForwardPointers()) {
            std::printf("dump: cannot add the forward pointers to %s\n", name);
            return false;
        }
    }
    char command[40];
    std::snprintf(command, sizeof command, "h %llx\n", static_cast<unsigned long long>(CROWD_KEY));
    std::istringstream in(command);
    std::ostringstream out;
    const std::int64_t t0 = currentTimeMs();
    browseTreeLog(name, in, out);
    const double listing = secondsSince(t0);
    const std::string text = out.str();
    const std::size_t lines = count(text, " sub:");
    const bool right = lines == std::size_t(c.lines) && count(text, "\n -1 ") == std::size_t(c.outside);
    std::printf("dump %d entries, %s: h listing %.3f s (%zu lines)%s\n", entries, c.shape, listing, lines,
                right ? "" : "  WRONG RESULT");
    return right;
}

}  // namespace

int runDumpBench() {
    const char* name = "veltrin_bench_dump.tmp";
    int failures = !benchUniformTree(name);
    // The nodes inside node 0's range that name the root are no children of
    // the root as the links tell it: their number is -1.
    const Listing listings[] = {
        {"crowded", crowdedTree, 2 * CROWD + 1, CROWD},
        {"parents at leave records", leaveParentTree, 2 * CROWD, 0},
    };
    for (const Listing& c : listings)
        failures += !benchListing(name, c);
    std::remove(name);
    return failures ? 1 : 0;
}
