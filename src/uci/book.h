// The opening book: weighted random moves for known opening positions, built
// on first use from the stored lines into a map from position hash to the
// moves played there.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <vector>

#include "chess/move.h"
#include "chess/position.h"
#include "chess/types.h"

// A book move of one position and the number of stored lines that offer it.
struct BookEntry {
    Move move;
    int count = 1;
};

class Book {
public:
    using BookMap = std::map<U64, std::vector<BookEntry>>;

    explicit Book(bool reportOnLoad) : reportLoad(reportOnLoad) {}

    // When set, the call that builds the book prints a load statistics line.
    bool reportLoad;

    // Builds the book unless it is built already.
    void prepare();
    // A weighted random book move for pos, or the empty move.
    Move pickMove(const Position& pos);
    // The entries stored for pos, in the order first met; empty when none.
    std::vector<BookEntry> movesFor(const Position& pos);
    // count^0.75 * 100 + 1, truncated.
    static int entryWeight(const BookEntry& e);

    // Start-up: the empty map, then the clock-seeded generator.
    static void initStatics();

    // Build passes. encodeLines turns null-terminated lines into two-byte
    // codes (high byte first, two zero bytes after each line); replayCodes
    // adds the unmarked moves to map and returns the number of new entries.
    static std::vector<std::uint8_t> encodeLines(const char* const* lines);
    static int replayCodes(const std::vector<std::uint8_t>& codes, BookMap& map);

    // Uniform draw in 0..n-1 (n >= 1) by downscaling with rejection.
    static std::uint64_t drawBelow(std::mt19937_64& gen, std::uint64_t n);
    // Index of the first entry whose running weight total exceeds r; -1 if none.
    static int chooseIndex(const std::vector<BookEntry>& entries, std::uint64_t r);

    // Process-wide book state shared by every Book object. The map and the
    // generator are engaged by initStatics at start-up.
    static std::optional<BookMap> bookMap;
    static int numBookMoves;  // -1 until built, then the number of entries
    static std::optional<std::mt19937_64> rndGen;
};
