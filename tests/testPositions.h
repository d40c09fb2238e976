// Shared test fixtures: move lists as UCI text and reproducible positions
// from random legal play.
#pragma once

#include <random>
#include <string>
#include <vector>

#include "chess/moveGen.h"
#include "chess/position.h"
#include "chess/randomPlayout.h"
#include "chess/textio.h"

namespace testing_support {

inline std::string movesText(const MoveGen::MoveList& list) {
    std::string s;
    for (int i = 0; i < list.size; i++) {
        // The space goes in front of the second and later moves, so an empty list gives an empty
        // string.
        if (i > 0)
            s += ' ';
        s += TextIO::moveToUci(list.moves[i]);
    }
    return s;
}

using Generator = void (*)(const Position&, MoveGen::MoveList&);

inline std::string generated(const std::string& fen, Generator gen) {
    Position pos = TextIO::parseFen(fen);
    MoveGen::MoveList list;
    gen(pos, list);
    return movesText(list);
}

inline std::string legalText(const std::string& fen) {
    Position pos = TextIO::parseFen(fen);
    return movesText(MoveGen::legalMoves(pos));
}

// Starting points with castling, en passant, promotions and checks in reach.
inline const std::vector<std::string>& seedFens() {
    static const std::vector<std::string> fens = {
        startFen,
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
        "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
        "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
        "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
        "1n2k3/P1P4P/8/3pP3/8/8/1p1p2p1/R3K1N1 w Q d6 0 1",
    };
    return fens;
}

// Positions reached by random legal play from the seed positions.
inline std::vector<Position> randomPositions(unsigned seed, int gamesPerSeed, int maxPlies) {
    // One generator runs through the games in turn, so a change to the seed list or to
    // gamesPerSeed can also change the playouts that follow.
    std::mt19937_64 rng(seed);
    std::vector<Position> out;
    for (const std::string& fen : seedFens())
        for (int g = 0; g < gamesPerSeed; g++)
            appendRandomPlayout(TextIO::parseFen(fen), maxPlies, rng, out);
    return out;
}

}  // namespace testing_support
