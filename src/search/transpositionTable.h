// Transposition table: 2^n entries of 16 bytes in two-slot buckets, with a
// generation counter that tells the current search's results from older ones.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "chess/move.h"
#include "chess/position.h"
#include "chess/tableAllocator.h"
#include "search/searchUnits.h"

class TranspositionTable {
public:
    enum Bound : std::uint8_t { EXACT = 0, LOWER = 1, UPPER = 2, EMPTY_SLOT = 3 };

    struct Entry {
        std::uint32_t keyHigh = 0;
        std::uint16_t move16 = 0;     // from + to * 64 + promotion * 4096; 0 = none
        std::int16_t score = 0;       // mate scores relative to the storing node
        std::uint16_t depth = 0;      // eighths of a ply, never negative
        std::uint8_t generation = 0;
        std::uint8_t bound = EMPTY_SLOT;
        std::int16_t staticEval = 0;  // NO_EVAL when none was computed

        Move move() const { return Move(move16 & 63, (move16 >> 6) & 63, move16 >> 12, 0); }
    };
    static_assert(sizeof(Entry) == 16, "the hash size arithmetic counts on 16-byte entries");

    explicit TranspositionTable(int log2Size);

    // Resizes to 2^log2Size entries and marks them all empty. On allocation
    // failure std::bad_alloc propagates and the table is as it was.
    void setSize(int log2Size);
    // A miss only sets out.bound to EMPTY_SLOT. A hit refreshes the entry's
    // generation. Inline: every search node asks.
    void lookup(U64 key, Entry& out) {
        const size_t index = key & indexMask;
        const std::uint32_t tag = static_cast<std::uint32_t>(key >> 32);
        Entry* e = &table[index];
        if (e->keyHigh != tag) {
            e = &table[index ^ 1];
            if (e->keyHigh != tag) {
                out.bound = EMPTY_SLOT;
                return;
            }
        }
        e->generation = generation;
        out = *e;
    }
    // move.score carries the value; depth below 0 is stored as 0.
    void store(U64 key, const Move& move, int bound, int ply, int depth, int staticEval);
    // Appends the stored line that starts with first.
    void collectPVMoves(const Position& pos, const Move& first, std::vector<Move>& pv);
    // The stored line from pos as short algebraic text with "<" / ">" bound marks.
    std::string pvText(const Position& pos);
    void markAllEmpty();
    // Starts loading the bucket of key into the cache ahead of a look-up.
    void prefetch(U64 key) const { __builtin_prefetch(&table[key & indexMask & ~size_t(1)]); }
    void advanceGeneration() { generation = static_cast<std::uint8_t>(generation + 1); }

    size_t size() const { return table.size(); }
    // Direct access to one slot (statistics printer, tests).
    const Entry& entryAt(size_t i) const { return table[i]; }
    Entry& entryAt(size_t i) { return table[i]; }
    std::uint8_t currentGeneration() const { return generation; }

    static int compactMove(const Move& m) { return m.from + m.to * 64 + m.promotion * 4096; }
    // A stored mate score read back at ply; mate scores are moved by the
    // ply, all others kept (worked out without jumps).
    static int scoreFromTable(int s, int ply) { return s - mateSign(s) * ply; }
    static int scoreToTable(int s, int ply) { return s + mateSign(s) * ply; }
    static int mateSign(int s) { return (s > TABLE_MATE_BOUND) - (s < -TABLE_MATE_BOUND); }

private:
    std::vector<Entry, TableAllocator<Entry>> table;
    size_t indexMask = 0;  // table.size() - 1
    std::uint8_t generation = 0;
};
