// Search-tree dump browser on a generated dump of 2,164,800 entries (a
// uniform tree of 32 moves a node, four plies deep, 35 MB): the forward-pointer
// pass, an "h" scan of the whole file and the children of the root. The dump
// is written to a temporary file in the current directory and removed after.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <vector>

#include "benches.h"
#include "chess/util.h"
#include "console/treeLogFile.h"

namespace {

constexpr int BRANCHING = 32;
constexpr int DEPTH = 4;

class DumpGenerator {
public:
    explicit DumpGenerator(std::ofstream& file) : out(file) {}

    // Writes the subtree below the node entered at `parent`.
    void children(int parent, int ply) {
        for (int k = 0; k < BRANCHING; k++) {
            const int self = next++;
            put(-1, 4);
            put(parent, 4);
            put(k | (k + 8) << 6, 2);
            put(-100, 2);
            put(100, 2);
            put(ply, 1);
            put(DEPTH - ply, 1);
            if (ply < DEPTH)
                children(self, ply + 1);
            next++;
            put(self, 4);
            put(k, 2);
            put(0, 2);
            put(k, 2);
            put(static_cast<std::int64_t>(key), 6);  // every 97th node shares key 0
            key = (key + 1) % 97;
        }
    }

    int entries() const { return next; }

private:
    void put(std::int64_t value, int n) {
        for (int k = n - 1; k >= 0; k--)
            out.put(static_cast<char>(static_cast<std::uint64_t>(value) >> (8 * k)));
    }

    std::ofstream& out;
    int next = 0;
    std::uint64_t key = 1;
};

double secondsSince(std::int64_t t0) { return double(currentTimeMs() - t0) / 1000.0; }

}  // namespace

int runDumpBench() {
    const char* name = "veltrin_bench_dump.tmp";
    int entries = 0;
    {
        std::ofstream file(name, std::ios::binary | std::ios::trunc);
        const char fen[] = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
        std::string header(128, '\0');
        header[0] = static_cast<char>(sizeof fen - 1);
        header.replace(1, sizeof fen - 1, fen);
        file << header;
        DumpGenerator gen(file);
        gen.children(-1, 1);
        entries = gen.entries();
        if (!file) {
            std::printf("dump: cannot write %s\n", name);
            return 1;
        }
    }
    int failures = 0;
    {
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
        failures += !right;
    }
    std::remove(name);
    return failures ? 1 : 0;
}
