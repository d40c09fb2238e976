// Program entry: every command line starts the UCI engine.
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif
#include <cstdio>

#include "uci/uciProtocol.h"

int main() {
#ifdef _WIN32
    // Binary streams: output lines end in LF alone, and no input byte (such
    // as Ctrl-Z) ends the input early; a CR before the LF is trimmed away.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stdin), _O_BINARY);
#endif
    UCIProtocol::readLoop(false);
    return 0;
}
