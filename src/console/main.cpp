// Program entry: "tree FILE" browses a search-tree dump; every other command
// line starts the UCI engine.
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif
#include <cstdio>
#include <cstring>

#include "console/treeBrowser.h"
#include "uci/uciProtocol.h"

int main(int argc, char** argv) {
#ifdef _WIN32
    // Binary streams: output lines end in LF alone, and no input byte (such
    // as Ctrl-Z) ends the input early; a CR before the LF is trimmed away.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stdin), _O_BINARY);
#endif
    if (argc == 3 && std::strcmp(argv[1], "tree") == 0) {
        browseTreeLog(argv[2]);
        return 0;
    }
    UCIProtocol::readLoop(false);
    return 0;
}
