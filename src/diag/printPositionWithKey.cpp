#include "diag/printPositionWithKey.h"

#include <charconv>
#include <string>

#include "chess/textio.h"

std::ostream& printPositionWithKey(std::ostream& os, const Position& pos) {
    char key[16];
    const auto end = std::to_chars(key, key + sizeof key, pos.hash, 16).ptr;
    // Written unformatted, so a width, fill or base set on os changes nothing.
    std::string text = TextIO::boardDiagram(pos);
    text += pos.whiteToMove ? "white\n" : "black\n";
    text.append(key, end);
    os.write(text.data(), static_cast<std::streamsize>(text.size()));
    return os;
}
