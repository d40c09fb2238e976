/*
 * Picks the front end by exact argument count and word, so "txt extra" means Uci.
 */
#include "console/commandLine.h"

#include <string>

FrontEnd chooseFrontEnd(int argc, const char* const argv[]) {
    if (argc == 2 && std::string(argv[1]) == "txt")
        return FrontEnd::ConsoleGame;
    if (argc == 3 && std::string(argv[1]) == "tree")
        return FrontEnd::TreeBrowser;
    return FrontEnd::Uci;
}
