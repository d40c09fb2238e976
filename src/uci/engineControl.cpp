#include "uci/engineControl.h"

#include <algorithm>
#include <limits>
#include <new>
#include <stdexcept>

#include "chess/textio.h"
#include "chess/util.h"
#include "uci/uciOptions.h"

namespace {

// Bytes of one transposition-table entry.
constexpr std::int64_t TABLE_ENTRY_BYTES = 16;
// Entries of the table for a Hash option of 0 or less.
constexpr std::int64_t MIN_TABLE_ENTRIES = 1024;
// Largest table exponent worth trying: 2^k entries of 16 bytes must be
// countable in a size_t (a 32-bit build stops far below a 64-bit one).
constexpr int MAX_TABLE_LOG2 = std::numeric_limits<size_t>::digits - 5;

}  // namespace

EngineControl::EngineControl(std::ostream& output) : out(output), hashTable(8) {
    for (const UciOption& option : uciOptions())
        option.applyDefault(*this);
    resizeHashTable();
}

EngineControl::~EngineControl() { haltThread(); }

int EngineControl::tableLog2ForHash(int hashMB) {
    // No more than "uci" advertises: a bigger table may be granted by an
    // overcommitting system and then kill the process as it is filled, so
    // the halving retry could not save it.
    const int mb = std::min(hashMB, HASH_MAX_MB);
    std::int64_t n = mb > 0 ? std::int64_t(mb) * (std::int64_t(1) << 20) / TABLE_ENTRY_BYTES : MIN_TABLE_ENTRIES;
    int k = 0;
    do {
        n >>= 1;
        k++;
    } while (n > 1);
    return std::min(k, MAX_TABLE_LOG2);
}

void EngineControl::resizeHashTable() {
    // A table too big for memory (or for the address space) is tried again
    // at half the size; if even two entries fail the old table stays.
    for (int k = tableLog2ForHash(optHashMB); k >= 1; k--) {
        try {
            hashTable.setSize(k);
            return;
        } catch (const std::bad_alloc&) {
        } catch (const std::length_error&) {
        }
    }
}

void EngineControl::resetForNewGame() {
    newGameSeed = seedRandomFromClock()();
    hashTable.markAllEmpty();
}

void EngineControl::loadGame(Position pos, const std::vector<Move>& moves) {
    gameHashes.resize(moves.size() + Search::MAX_PLY);  // room for the search path
    gameHashCount = 0;
    for (const Move& m : moves) {
        // The interface's move list is made only as far as it stays legal:
        // an illegal move would corrupt the position.
        if (!MoveGen::isLegal(pos, m))
            break;
        gameHashes[gameHashCount++] = pos.hash;
        UndoInfo undo;
        pos.makeMove(m, undo);
    }
    rootPosition = pos;
}
