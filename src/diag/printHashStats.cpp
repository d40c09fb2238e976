/*
 * Scans the table once to tally empty slots, entries of the current generation and stored depths,
 * then prints the tallies as shares of all slots.
 */
#include "diag/printHashStats.h"

#include <array>
#include <cstdint>
#include <iomanip>
#include <iostream>
#include <sstream>

void printHashStats(const TranspositionTable& tt) {
    constexpr int HISTOGRAM_DEPTHS = 160;
    std::array<std::uint64_t, HISTOGRAM_DEPTHS> histogram{};
    std::uint64_t empties = 0;
    std::uint64_t current = 0;
    const size_t entries = tt.size();
    for (size_t i = 0; i < entries; i++) {
        const TranspositionTable::Entry& e = tt.entryAt(i);
        // An empty slot is skipped before its other fields are read, so it enters neither the
        // generation count nor the histogram.
        if (e.bound == TranspositionTable::EMPTY_SLOT) {
            empties++;
            continue;
        }
        if (e.generation == tt.currentGeneration())
            current++;
        if (e.depth < HISTOGRAM_DEPTHS)
            histogram[e.depth]++;
    }
    // Percent per entry: with 200 entries the scale is 0.5, so 50 empty ones print as 25.00%.
    const double scale = 100.0 / static_cast<double>(entries);

    std::ostringstream header;
    header << std::fixed << std::setprecision(2) << "Hash stats: size:" << entries << " unused:" << empties
           << " (" << empties * scale << "%) thisGen:" << current << " (" << current * scale << "%)\n";
    std::cout << header.str();

    for (int d = 0; d < HISTOGRAM_DEPTHS; d++) {
        const std::uint64_t c = histogram[d];
        if (c == 0)
            continue;
        // Formatting in a local stream leaves the flags and precision of std::cout unchanged.
        std::ostringstream line;
        line << std::setw(3) << d << ' ' << std::setw(8) << c << " (" << std::fixed << std::setprecision(2)
             << std::setw(6) << c * scale << "%)\n";
        std::cout << line.str();
    }
}
