// Move and UndoInfo: plain value records.
#pragma once

#include <cstdint>

struct Move {
    int from = 0;
    int to = 0;
    int promotion = 0;  // piece code with the mover's colour, EMPTY when none
    int score = 0;      // ordering score; 0 as generated

    constexpr Move() = default;
    constexpr Move(int f, int t, int p, int s = 0) : from(f), to(t), promotion(p), score(s) {}

    // The empty move (all zero) stands for "no move".
    constexpr bool isEmpty() const { return from == 0 && to == 0; }

    // Equality ignores the score.
    friend constexpr bool operator==(const Move& a, const Move& b) {
        return a.from == b.from && a.to == b.to && a.promotion == b.promotion;
    }
};

// What Position::makeMove needs to take a move back. The keys and material
// sums are kept as they were, so taking a move back restores them instead of
// working them out again.
struct UndoInfo {
    int capturedPiece = 0;
    int castleRights = 0;
    int enPassantSquare = -1;
    int halfMoveClock = 0;
    std::uint64_t hash = 0;
    std::uint64_t pawnHash = 0;
    int whiteMaterial = 0;
    int blackMaterial = 0;
    int whitePawnMaterial = 0;
    int blackPawnMaterial = 0;
};
