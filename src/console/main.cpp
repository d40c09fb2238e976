// Program entry: the command line picks the front end.
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif
#include <cstdio>

#include "console/commandLine.h"
#include "console/treeBrowser.h"
#include "console/tuiGame.h"
#include "uci/uciProtocol.h"

int main(int argc, char* argv[]) {
#ifdef _WIN32
    // Binary streams: output lines end in LF alone, and no input byte (such
    // as Ctrl-Z) ends the input early; a CR before the LF is trimmed away.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stdin), _O_BINARY);
#endif
    switch (chooseFrontEnd(argc, argv)) {
    case FrontEnd::ConsoleGame:
        runConsoleGame();
        break;
    case FrontEnd::TreeBrowser:
        browseTreeLog(argv[2]);
        break;
    case FrontEnd::Uci:
        UCIProtocol::readLoop(false);
        break;
    }
    return 0;
}
