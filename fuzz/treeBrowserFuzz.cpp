// libFuzzer target of the dump browser (built by scripts/fuzz.sh).
// An input is a command script, a zero byte, then the bytes of a dump file;
// the browser runs the script on the file (written to the current
// directory and removed after), its output thrown away.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "console/treeBrowser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string fileName = "treeBrowserFuzz-" + std::to_string(getpid()) + ".dump";
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find('\0');
    const std::string commands = input.substr(0, split);
    {
        std::ofstream file(fileName, std::ios::binary | std::ios::trunc);
        if (split != std::string::npos)
            file << input.substr(split + 1);
    }
    std::istringstream in(commands);
    std::ostringstream out;
    browseTreeLog(fileName, in, out);
    std::remove(fileName.c_str());
    return 0;
}
