// The program's single start-up routine: builds every constant table of the
// whole program in one fixed order, before main runs.
#include "startup.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "chess/bitBoard.h"
#include "chess/position.h"
#include "eval/evaluate.h"
#include "uci/book.h"

void veltrinAssertFailed(const char* expr, const char* file, int line) {
    std::fflush(stdout);
    std::fprintf(stderr, "Assertion failed: %s, file %s, line %d\n", expr, file, line);
    std::abort();
}

void globalStaticInit() {
    static std::ios_base::Init streamInit;   // console streams usable from here on
    BitBoard::buildTables();                 // masks, leaper and pawn attacks, magics, squares between
    Book::initStatics();                     // empty book map, clock-seeded book generator
    Evaluate::buildTables();                 // white piece-square tables, pawn cache, castle factors, shelter cache
    Position::buildKeys();                   // Zobrist keys
}

namespace {

// Runs globalStaticInit during static initialisation. Every other global of
// the program is either constant-initialised or filled by this routine, so
// no other static initialiser depends on its order.
struct StartupRunner {
    StartupRunner() { globalStaticInit(); }
} startupRunner;

}  // namespace
