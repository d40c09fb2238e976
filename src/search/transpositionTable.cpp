/*
 * Stores search results by position key and reads lines of play back out of them. The low key bits
 * choose a slot, its partner is index ^ 1, and the upper 32 bits serve as the tag that tells
 * positions apart. store writes into the slot with the same tag or else picks a victim from the
 * pair. The two line readers follow stored moves from position to position, checking legality
 * because a tag match doesn't prove the position is the same.
 */
#include "search/transpositionTable.h"

#include <algorithm>

#include "chess/textio.h"

TranspositionTable::TranspositionTable(int log2Size) { setSize(log2Size); }

void TranspositionTable::setSize(int log2Size) {
    // Allocate first, so a failed allocation leaves the table as it was. New
    // entries are made empty; the ones carried over are marked empty.
    std::vector<Entry, TableAllocator<Entry>> resized(size_t(1) << log2Size);
    const size_t kept = std::min(table.size(), resized.size());
    std::copy_n(table.begin(), kept, resized.begin());
    for (size_t i = 0; i < kept; i++) {
        resized[i].bound = EMPTY_SLOT;
        resized[i].generation = 0;
    }
    table.swap(resized);
    // The size is a power of two, so this mask keeps the low key bits; the partner slot index ^ 1
    // needs a table of at least two entries.
    indexMask = table.size() - 1;
    generation = 0;
}

void TranspositionTable::store(U64 key, const Move& move, int bound, int ply, int depth, int staticEval) {
    const int value = move.score;
    const int d = std::max(depth, 0);
    const size_t index = key & indexMask;
    const std::uint32_t tag = static_cast<std::uint32_t>(key >> 32);
    Entry* target = nullptr;
    if (table[index].keyHigh == tag)
        target = &table[index];
    else if (table[index ^ 1].keyHigh == tag)
        target = &table[index ^ 1];

    bool writeMove = true;
    if (target) {
        // A deeper result of the same bound type stays unless the new one is tighter. With LOWER
        // 50 stored at depth 40, a new LOWER 30 at depth 24 is dropped, while LOWER 80 overwrites
        // it despite the smaller depth.
        if (target->depth > d && target->bound == bound) {
            const int stored = scoreFromTable(target->score, ply);
            if (bound == EXACT)
                return;
            if (bound == LOWER && stored >= value)
                return;
            if (bound == UPPER && value >= stored)
                return;
        }
        // A result without a move keeps the move already stored for this position. When another
        // position is evicted, writeMove stays true, so its move can't survive under the new tag.
        writeMove = move.from != move.to;
    } else {
        // The victim is the entry from another generation, then the inexact one, then the
        // shallower, and b on a full tie. With both current, a EXACT at depth 8 and b LOWER at
        // depth 40, b goes.
        Entry& a = table[index];
        Entry& b = table[index ^ 1];
        const bool aCurrent = a.generation == generation, bCurrent = b.generation == generation;
        const bool aExact = a.bound == EXACT, bExact = b.bound == EXACT;
        if (aCurrent != bCurrent)
            target = aCurrent ? &b : &a;
        else if (aExact != bExact)
            target = aExact ? &b : &a;
        else if (a.depth != b.depth)
            target = a.depth < b.depth ? &a : &b;
        else
            target = &b;
    }
    if (writeMove)
        target->move16 = static_cast<std::uint16_t>(compactMove(move));
    target->keyHigh = tag;
    // A score of 31990 stored at ply 4 becomes 31994, and reading it at ply 6 gives 31988: the
    // distance from this node is kept, not the one from the root.
    target->score = static_cast<std::int16_t>(scoreToTable(value, ply));
    target->depth = static_cast<std::uint16_t>(d);
    target->generation = generation;
    target->bound = static_cast<std::uint8_t>(bound);
    target->staticEval = static_cast<std::int16_t>(staticEval);
}

// first is appended and played unchecked, so it must be legal in pos. A move that repeats a
// position of the line is still appended before the loop ends, which keeps cyclic entries from
// running forever.
void TranspositionTable::collectPVMoves(const Position& pos, const Move& first, std::vector<Move>& pv) {
    Position p = pos;
    Move m = first;
    std::vector<U64> seen;
    while (true) {
        pv.push_back(m);
        UndoInfo undo;
        p.makeMove(m, undo);
        if (std::find(seen.begin(), seen.end(), p.hash) != seen.end())
            return;
        seen.push_back(p.hash);
        Entry e;
        lookup(p.searchKey(), e);
        if (e.bound == EMPTY_SLOT)
            return;
        m = e.move();
        if (!MoveGen::isLegal(p, m))
            return;
    }
}

std::string TranspositionTable::pvText(const Position& pos) {
    Position p = pos;
    std::string text;
    std::vector<U64> seen;
    bool first = true, repeated = false;
    Entry e;
    lookup(p.searchKey(), e);
    while (e.bound != EMPTY_SLOT) {
        const Move m = e.move();
        if (!MoveGen::isLegal(p, m) || repeated)
            break;
        if (!first)
            text += ' ';
        if (e.bound == UPPER)
            text += '<';
        else if (e.bound == LOWER)
            text += '>';
        // The text must be made before makeMove, as it describes the move from the position it is
        // played in.
        text += TextIO::moveToText(p, m, false);
        UndoInfo undo;
        p.makeMove(m, undo);
        repeated = std::find(seen.begin(), seen.end(), p.hash) != seen.end();
        seen.push_back(p.hash);
        lookup(p.searchKey(), e);
        first = false;
    }
    return text;
}

// Tags and moves stay in place, so a look-up can still match a slot; callers have to test bound
// before using the rest.
void TranspositionTable::markAllEmpty() {
    for (Entry& e : table)
        e.bound = EMPTY_SLOT;
}
