// Writes the search-tree dumps that the browser's transcripts run on:
//   writeTreeDumps DIR
// NAME.dump is the file a transcript starts from, NAME.after the bytes it
// must hold when the browser has ended.
#include <cstdio>
#include <string>

#include "console/treeDumpWriter.h"

using testing_support::TreeDumpWriter;
using testing_support::writeFile;

namespace {

void writePair(const std::string& dir, const std::string& name, const std::string& before, const std::string& after) {
    writeFile(dir + "/" + name + ".dump", before);
    writeFile(dir + "/" + name + ".after", after);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: writeTreeDumps DIR\n");
        return 2;
    }
    const std::string dir = argv[1];

    // A king and pawn ending searched three plies deep.
    TreeDumpWriter small("4k3/8/8/8/8/8/4P3/4K3 w - - 0 1");
    small.search(3);
    writePair(dir, "small", small.bytes(false), small.bytes(true));
    // Already with its pointers: a run writes nothing.
    writePair(dir, "pointers", small.bytes(true), small.bytes(true));

    // Cut off in the middle of the search (its open nodes never left),
    // followed by part of an entry.
    const int cut = small.size() / 2 + 1;
    const std::string tail = "\x01\x02\x03\x04\x05\x06\x07";
    writePair(dir, "truncated", small.bytes(false, cut) + tail, small.bytes(true, cut) + tail);

    // The header alone, its position with a half-move clock above 79.
    TreeDumpWriter empty("4k3/8/8/8/8/8/4P3/4K3 w - - 85 60");
    writePair(dir, "empty", empty.bytes(false), empty.bytes(true));

    // Headers that are no dump: nothing may be written to them.
    const std::string header = small.bytes(false, 0);
    writePair(dir, "short", header.substr(0, 127), header.substr(0, 127));
    std::string negative = small.bytes(false);
    negative[0] = '\xff';
    writePair(dir, "fenNegative", negative, negative);
    std::string tooLong = small.bytes(false);
    tooLong[0] = 127;
    writePair(dir, "fenTooLong", tooLong, tooLong);
    TreeDumpWriter noKing("4k3/8/8/8/8/8/4P3/8 w - - 0 1");
    writePair(dir, "badFen", noKing.bytes(false) + std::string(32, '\0'), noKing.bytes(false) + std::string(32, '\0'));
    return 0;
}
