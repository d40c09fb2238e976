// The search-tree dump browser: `veltrin tree FILE` walks a dump node by node.
#pragma once

#include <istream>
#include <ostream>
#include <string>

// Browses the dump file with commands from standard input until "q" or the
// end of input; messages and nodes go to standard output.
void browseTreeLog(const std::string& fileName);
// The same with the commands read from in and everything written to out.
void browseTreeLog(const std::string& fileName, std::istream& in, std::ostream& out);
