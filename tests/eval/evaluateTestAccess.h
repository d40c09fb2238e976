// Test peer of Evaluate: runs single evaluation steps on a position, and
// helpers shared by the evaluation tests.
#pragma once

#include <cstddef>
#include <string>

#include <gtest/gtest.h>

#include "chess/textio.h"
#include "eval/evaluate.h"

struct EvaluateTestAccess {
    using Material = Evaluate::Material;

    static Material material(const Position& pos) { return Material::of(pos); }
    // The whole evaluation without the score cache (the pawn and shelter
    // caches are used).
    static int computeScore(const Position& pos) {
        Evaluate e;
        return e.computeScore(pos);
    }

    // Each step after the scratch set-up of step 1 (the attack sets of the
    // earlier piece steps are built as the evaluation would build them).
    static int pieceSquareAndQueens(const Position& pos) {
        Evaluate e;
        e.setUpScratch(pos);
        return e.pieceSquareAndQueens(pos, Material::of(pos));
    }
    static int pawnTerms(const Position& pos) {
        Evaluate e;
        e.setUpScratch(pos);
        return e.pawnTerms(pos, Material::of(pos), e.pawnEntry(pos));
    }
    static int materialTrade(const Material& m) { return Evaluate::materialTrade(m); }
    static U64 knightAttackSet(U64 knights) { return Evaluate::knightAttackSet(knights); }
    static bool rookShutIn(int ownKingSq, int firstRankRooks, U64 pawns) {
        return Evaluate::rookShutIn(ownKingSq, firstRankRooks, pawns);
    }
    static int castlingTerm(const Position& pos) { return castlingTerm(pos, Material::of(pos)); }
    static int castlingTerm(const Position& pos, const Material& m) { return Evaluate::castlingTerm(pos, m); }
    static int rookTerms(const Position& pos) {
        Evaluate e;
        e.setUpScratch(pos);
        return e.rookTerms(pos);
    }
    static int bishopTerms(const Position& pos, int scoreAfterRooks) {
        Evaluate e;
        e.setUpScratch(pos);
        return e.bishopTerms(pos, Material::of(pos), scoreAfterRooks);
    }
    static int threatTerm(const Position& pos) {
        Evaluate e = withPieceSteps(pos);
        return e.threatTerm(pos);
    }
    // King safety with the king-attack counters of the piece steps; the
    // material figures may be given to set the fade-in.
    static int kingSafety(const Position& pos) { return kingSafety(pos, Material::of(pos)); }
    static int kingSafety(const Position& pos, const Material& m) {
        Evaluate e = withPieceSteps(pos);
        return e.kingSafety(pos, m, Evaluate::kingShelter(pos));
    }
    static int kingAttackBalance(const Position& pos) {
        Evaluate e = withPieceSteps(pos);
        return e.attacksOnBlackKing - e.attacksOnWhiteKing;
    }
    static int endGameScore(const Position& pos, int score) {
        return Evaluate::endGameScore(pos, Material::of(pos), score);
    }
    static Evaluate::PawnScoreEntry pawnEntry(const Position& pos) {
        Evaluate e;
        e.setUpScratch(pos);
        Evaluate::PawnScoreEntry entry{};
        Evaluate::computePawnEntry(pos.pieceBits[WHITE_PAWN], pos.pieceBits[BLACK_PAWN], e.whitePawnAttacks,
                                   e.blackPawnAttacks, entry);
        return entry;
    }
    static int kingShelter(const Position& pos) { return Evaluate::computeKingShelter(pos); }

private:
    static Evaluate withPieceSteps(const Position& pos) {
        Evaluate e;
        const Material m = Material::of(pos);
        e.setUpScratch(pos);
        e.pieceSquareAndQueens(pos, m);
        e.rookTerms(pos);
        e.bishopTerms(pos, m, 0);
        e.knightAttackSets(pos);
        return e;
    }
};

namespace eval_test {

inline Position fen(const std::string& text) { return TextIO::parseFen(text); }

// The same position with the colours exchanged: ranks reversed, colours and
// castle rights swapped, the other side to move.
inline Position flipColours(const Position& p) {
    Position f;
    for (int sq = 0; sq < 64; sq++) {
        const int piece = p.board[sq];
        if (piece != EMPTY)
            f.setPiece(sq ^ 56, isWhitePiece(piece) ? piece + 6 : piece - 6);
    }
    f.setCastleRights(((p.castleRights & 3) << 2) | ((p.castleRights >> 2) & 3));
    f.setWhiteMove(!p.whiteToMove);
    if (p.enPassantSquare >= 0)
        f.setEnPassantSquare(p.enPassantSquare ^ 56);
    return f;
}

inline int evaluate(const Position& pos) {
    Evaluate e;
    return e.evaluatePosition(pos);
}

// One row of a table of positions with the expected value of a term.
struct FenCase {
    const char* fen;
    int expected;
    const char* what;
};

template <size_t N, typename Term>
void expectTerm(const FenCase (&cases)[N], Term term) {
    for (const FenCase& c : cases)
        EXPECT_EQ(c.expected, term(fen(c.fen))) << c.what << ": " << c.fen;
}

}  // namespace eval_test
