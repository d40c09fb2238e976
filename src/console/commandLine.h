// The choice of front end from the command line.
#pragma once

enum class FrontEnd { Uci, ConsoleGame, TreeBrowser };

// Exactly "txt" (case-sensitive): the console game. Exactly two arguments,
// the first "tree": the search-tree browser on the file named second.
// Anything else, no argument included: the UCI engine. argv[0], the
// program path, is not read.
FrontEnd chooseFrontEnd(int argc, const char* const argv[]);
