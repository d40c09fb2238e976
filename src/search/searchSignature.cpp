/*
 * Searches a fixed list of positions to a given depth and adds up the nodes visited. Each call of
 * run sets up its own position, key array and transposition table, so no stored result passes from
 * one position to the next. total sums just the node counts; the best move and the time serve
 * direct callers of run.
 */
#include "search/searchSignature.h"

#include <chrono>

#include "chess/textio.h"
#include "search/search.h"

const std::vector<std::string>& SearchSignature::positions() {
    static const std::vector<std::string> fens = {
        startFen,
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
        "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
        "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
        "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
        "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 8",
        "2r2rk1/pp1bqppp/3p1n2/4p3/2B1P3/2N1Q3/PPP2PPP/3R1RK1 b - - 5 15",
        "8/5pk1/6p1/3P3p/4K2P/6P1/8/8 w - - 0 45",
        "6k1/5p2/4p1p1/3pP1P1/2pP1K2/2P5/8/8 b - - 3 50",
        "r5k1/1b3ppp/p3p3/1p1nP3/3N4/1B3P2/PP4PP/3R2K1 w - - 2 24",
        "4r1k1/pp3ppp/2p5/8/3P1q2/2PQ4/P4PPP/4R1K1 w - - 0 25",
    };
    return fens;
}

SearchSignature::Result SearchSignature::run(const std::string& fen, int depth) {
    Position pos = TextIO::parseFen(fen);
    // No game positions precede the root, so the key count is 0 and MAX_PLY elements are exactly
    // the room the search path needs.
    std::vector<U64> keys(Search::MAX_PLY);
    TranspositionTable table(20);  // 16 MB
    Search search(pos, keys, 0, table);
    MoveGen::MoveList moves = MoveGen::legalMoves(pos);
    Result r;
    const auto t0 = std::chrono::steady_clock::now();
    const Move best = search.findBestMove(moves, depth, -1, false);
    r.searchSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    r.bestMove = TextIO::moveToUci(best);
    r.nodes = search.nodeCount;
    return r;
}

std::int64_t SearchSignature::total(int depth) {
    std::int64_t sum = 0;
    for (const std::string& fen : positions())
        sum += run(fen, depth).nodes;
    return sum;
}
