// Writes one bit table into src/eval/endgameBitbases.cpp. The file holds
// both tables, each between its own begin and end marker lines; a generator
// replaces only its own block (or appends it), so each table can be
// regenerated on its own.
#pragma once

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace bitbasegen {

inline void setBit(std::vector<unsigned char>& bytes, int n) {
    bytes[std::size_t(n) >> 3] |= static_cast<unsigned char>(1 << (n & 7));
}

inline const char* bitbaseFileHeader() {
    return "// Generated end-game bit tables; do not edit. Each array is written by its\n"
           "// generator, which replaces only its own block. From a native build directory:\n"
           "//   ./kpkBitbaseGen ../src/eval/endgameBitbases.cpp   (kingPawnVsKing)\n"
           "//   ./krkpBitbaseGen ../src/eval/endgameBitbases.cpp  (rookVsPawn)\n"
           "#include \"eval/endgameBitbases.h\"\n";
}

// The block of one table: markers, a comment, the definition.
inline std::string bitbaseBlock(const std::string& name, const std::string& comment,
                                const std::vector<unsigned char>& bytes) {
    std::string s = "\n// begin " + name + "\n" + comment;
    s += "const unsigned char EndgameBitbases::" + name + "[" + std::to_string(bytes.size()) + "] = {\n";
    char buf[8];
    for (std::size_t i = 0; i < bytes.size(); i++) {
        std::snprintf(buf, sizeof buf, "0x%02x,", bytes[i]);
        s += (i % 16 == 0 ? "    " : " ");
        s += buf;
        if (i % 16 == 15 || i + 1 == bytes.size())
            s += "\n";
    }
    s += "};\n// end " + name + "\n";
    return s;
}

// Replaces (or appends) the table's block in the file at path, creating the
// file with its header when it is missing. Returns false on an I/O error.
inline bool writeBitbaseBlock(const std::string& path, const std::string& name, const std::string& block) {
    std::string text;
    {
        std::ifstream in(path, std::ios::binary);
        if (in) {
            std::ostringstream all;
            all << in.rdbuf();
            text = all.str();
        }
    }
    if (text.empty())
        text = bitbaseFileHeader();
    const std::string begin = "\n// begin " + name + "\n";
    const std::string end = "// end " + name + "\n";
    const std::size_t from = text.find(begin);
    const std::size_t to = from == std::string::npos ? from : text.find(end, from);
    if (from != std::string::npos && to != std::string::npos)
        text.replace(from, to + end.size() - from, block);
    else
        text += block;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return bool(out.flush());
}

// The main of a generator: builds the table, writes its block into the file
// named on the command line and reports the count of set bits and the time.
inline int runBitbaseGenerator(int argc, char** argv, const std::string& name, const std::string& comment,
                               const std::function<std::vector<unsigned char>()>& build) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <path of src/eval/endgameBitbases.cpp>\n", argv[0]);
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    const std::vector<unsigned char> bytes = build();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    long set = 0;
    for (unsigned char b : bytes)
        for (; b; b &= static_cast<unsigned char>(b - 1))
            set++;
    if (!writeBitbaseBlock(argv[1], name, bitbaseBlock(name, comment, bytes))) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    std::fprintf(stderr, "%s: %ld of %zu bits set, solved in %.2f s\n", name.c_str(), set, 8 * bytes.size(), seconds);
    return 0;
}

}  // namespace bitbasegen
