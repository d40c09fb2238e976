#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "endgameBitbasesOracle.h"
#include "eval/endgameBitbases.h"
#include "kpkBitbaseWriter.h"
#include "kpkSolver.h"

using bitbasegen::Men;
using bitbasegen::Retrograde;
using bitbasegen::WinTable;

namespace {

int distance(int a, int b) { return std::max(std::abs(fileOf(a) - fileOf(b)), std::abs(rankOf(a) - rankOf(b))); }

// Reads the tables the way the evaluation does: files mirrored when the
// indexed king stands on files e-h.
bool kpkBit(int pawnKing, int loneKing, int pawn, bool pawnSideToMove) {
    if (fileOf(pawnKing) >= 4) {
        pawnKing ^= 7;
        loneKing ^= 7;
        pawn ^= 7;
    }
    return EndgameBitbases::bit(EndgameBitbases::kingPawnVsKing,
                                EndgameBitbases::kingPawnVsKingIndex(pawnKing, loneKing, pawn, !pawnSideToMove));
}

bool krkpBit(int rookKing, int pawnKing, int pawn, bool rookSideToMove) {
    if (fileOf(pawnKing) >= 4) {
        rookKing ^= 7;
        pawnKing ^= 7;
        pawn ^= 7;
    }
    return EndgameBitbases::bit(EndgameBitbases::rookVsPawn,
                                EndgameBitbases::rookVsPawnIndex(rookKing, pawnKing, pawn, !rookSideToMove));
}

Men kpkMen(int whiteKing, int blackKing, int pawn) {
    Men m;
    m.count = 3;
    m.code[2] = WHITE_PAWN;
    m.square = {whiteKing, blackKing, pawn, 0};
    return m;
}

// Every index of a table, decoded: the indexed king (files a-d), the other
// king, the pawn and the side flag of the index.
struct IndexEntry {
    int n, fileDKing, otherKing, pawn;
    bool flag;
};

template <class F>
void forEachKpkIndex(F&& f) {
    for (int n = 0; n < 8 * EndgameBitbases::BYTES; n++) {
        const int pawn = n % 48 + 8, loneKing = n / 48 % 64, file = n / 3072 % 4, rank = n / 12288 % 8;
        f(IndexEntry{n, squareOf(file, rank), loneKing, pawn, n >= 98304});
    }
}

template <class F>
void forEachKrkpIndex(F&& f) {
    for (int n = 0; n < 8 * EndgameBitbases::BYTES; n++) {
        const int rookKing = n % 64, pawn = n / 64 % 48 + 8, file = n / 3072 % 4, rank = n / 12288 % 8;
        f(IndexEntry{n, squareOf(file, rank), rookKing, pawn, n >= 98304});
    }
}

TEST(EndgameBitbasesTest, KingPawnVsKingMatchesItsGenerator) {
    Retrograde solver;
    const std::vector<unsigned char> fresh = bitbasegen::buildKingPawnVsKing(solver);
    ASSERT_EQ(std::size_t(EndgameBitbases::BYTES), fresh.size());
    for (int i = 0; i < EndgameBitbases::BYTES; i++)
        ASSERT_EQ(fresh[i], EndgameBitbases::kingPawnVsKing[i]) << "byte " << i;
}

// The whole king-and-pawn solution (every king square, both sides to move)
// is proven move by move with the engine's move generator. A promotion to a
// queen or rook wins unless the piece can be taken or black is stalemated;
// the solver's own queen and rook tables must say the same.
TEST(EndgameBitbasesTest, KingPawnVsKingSolutionIsProvenByTheMoveGenerator) {
    Retrograde solver({.keepDepths = true});
    const WinTable& kpk = solver.solve(bitbasegen::kingPawnVsKingMaterial());
    auto exitWon = [](Position& after) {
        const Men m = bitbase_oracle::menOf(after);
        if (m.count == 3 && (m.code[2] == WHITE_QUEEN || m.code[2] == WHITE_ROOK))
            return bitbase_oracle::pieceVsKingBlackToMoveWon(after);
        return false;  // bishop or knight promotion, or the pawn taken
    };
    long won = 0;
    for (std::uint32_t p = 0; p < kpk.placements(); p++) {
        for (bool whiteToMove : {true, false}) {
            const std::string failure = bitbase_oracle::checkEntry(kpk, p, whiteToMove, exitWon);
            ASSERT_EQ("", failure);
            won += kpk.won(p, whiteToMove);
        }
    }
    EXPECT_EQ(124960 + 97604, won);  // white to move, black to move

    for (int piece : {WHITE_QUEEN, WHITE_ROOK}) {
        const WinTable& t = *solver.find(bitbasegen::Material{piece});
        for (std::uint32_t p = 0; p < t.placements(); p++) {
            const Men m = t.menOf(p);
            for (bool whiteToMove : {true, false}) {
                ASSERT_EQ(bitbase_oracle::legalByEngine(m, whiteToMove), t.legal(p, whiteToMove)) << p;
                if (!t.legal(p, whiteToMove))
                    continue;
                Position pos = bitbase_oracle::positionOf(m, whiteToMove);
                ASSERT_EQ(whiteToMove || bitbase_oracle::pieceVsKingBlackToMoveWon(pos), t.won(p, whiteToMove)) << p;
            }
        }
    }
}

// Textbook rules, each a sufficient condition, checked on every legal index
// entry they apply to:
// - the lone king to move takes an unguarded pawn: draw;
// - rule of the square: the pawn runs home unhindered and queens safely;
// - key squares (pawns on files b-g, ranks 2-5): the king on a key square
//   wins when the defending king stands in front and the pawn is not en prise;
// - rook pawn: the defending king on the promotion square or just below it
//   on the pawn's file draws.
TEST(EndgameBitbasesTest, KingPawnVsKingFollowsTextbookRules) {
    long captures = 0, squares = 0, keySquares = 0, rookPawns = 0;
    forEachKpkIndex([&](const IndexEntry& e) {
        const int wk = e.fileDKing, bk = e.otherKing, pawn = e.pawn;
        const bool blackToMove = e.flag;
        if (!bitbase_oracle::legalByEngine(kpkMen(wk, bk, pawn), !blackToMove))
            return;
        const bool bit = EndgameBitbases::bit(EndgameBitbases::kingPawnVsKing, e.n);
        const int file = fileOf(pawn), rank = rankOf(pawn), tempo = blackToMove ? 1 : 0;
        const bool enPrise = distance(bk, pawn) == 1 && distance(wk, pawn) > 1;

        if (blackToMove && enPrise) {
            captures++;
            ASSERT_FALSE(bit) << "capture rule, index " << e.n;
        }

        const int queening = squareOf(file, 7);
        const int pawnMoves = rank == 1 ? 5 : 7 - rank;
        const bool pathFree = fileOf(wk) != file || rankOf(wk) < rank;
        if (pathFree && distance(bk, queening) >= pawnMoves + 1 + tempo && distance(bk, wk) >= pawnMoves + 2 + tempo) {
            squares++;
            ASSERT_TRUE(bit) << "rule of the square, index " << e.n;
        }

        if (file >= 1 && file <= 6 && rank <= 4 && !enPrise && distance(bk, pawn) > 1 && rankOf(bk) > rank) {
            const bool onKeyRank = rankOf(wk) == rank + 2 || (rank == 4 && rankOf(wk) == rank + 1);
            if (onKeyRank && std::abs(fileOf(wk) - file) <= 1) {
                keySquares++;
                ASSERT_TRUE(bit) << "key square, index " << e.n;
            }
        }

        if ((file == 0 || file == 7) && fileOf(bk) == file && rankOf(bk) >= 6 && rankOf(bk) > rank) {
            rookPawns++;
            ASSERT_FALSE(bit) << "rook pawn, index " << e.n;
        }
    });
    EXPECT_GT(captures, 1000);
    EXPECT_GT(squares, 1000);
    EXPECT_GT(keySquares, 1000);
    EXPECT_GT(rookPawns, 1000);
}

TEST(EndgameBitbasesTest, KingPawnVsKingKnownPositions) {
    struct Case {
        int pawnKing, loneKing, pawn;
        bool pawnSideToMove, won;
    } cases[] = {
        {E6, E8, E5, true, true},   {E6, E8, E5, false, true},   // king on the sixth in front
        {E5, E7, E4, true, false},  {E5, E7, E4, false, true},   // opposition decides
        {D5, D7, D4, true, false},  {D5, D7, D4, false, true},   // the same on the d-file
        {B6, A8, A6, true, false},  {B6, A8, A6, false, false},  // rook pawn, king in the corner
        {G6, H8, H6, true, false},                                 // the same, mirrored
        {B7, D7, A5, true, true},   {B7, D7, A5, false, true},   // the defender shut out of the corner
        {E1, A8, H2, true, true},   {A1, F4, H2, true, false},   // outside and inside the square
        {A1, H2, D2, true, true},                                 // the double step escapes the square
        {A1, G7, H5, true, false},                                // rook pawn caught
        {F4, F6, F3, false, true},  {F4, F6, F3, true, false},   // opposition in front of the pawn
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.won, kpkBit(c.pawnKing, c.loneKing, c.pawn, c.pawnSideToMove))
            << c.pawnKing << " " << c.loneKing << " " << c.pawn << " " << c.pawnSideToMove;
}

// Entries of impossible positions are 0: men on one square, adjacent
// kings, or (king and pawn) the lone king in check from the pawn while the
// pawn side is to move.
TEST(EndgameBitbasesTest, ImpossibleEntriesAreClear) {
    long kpkChecked = 0, krkpChecked = 0;
    forEachKpkIndex([&](const IndexEntry& e) {
        const bool pawnChecks = (BitBoard::whitePawnAttacks[e.pawn] >> e.otherKing) & 1;
        if (e.fileDKing == e.otherKing || e.fileDKing == e.pawn || e.otherKing == e.pawn ||
            distance(e.fileDKing, e.otherKing) == 1 || (!e.flag && pawnChecks)) {
            kpkChecked++;
            ASSERT_FALSE(EndgameBitbases::bit(EndgameBitbases::kingPawnVsKing, e.n)) << e.n;
        }
    });
    forEachKrkpIndex([&](const IndexEntry& e) {
        if (e.fileDKing == e.otherKing || e.fileDKing == e.pawn || e.otherKing == e.pawn ||
            distance(e.fileDKing, e.otherKing) == 1) {
            krkpChecked++;
            ASSERT_FALSE(EndgameBitbases::bit(EndgameBitbases::rookVsPawn, e.n)) << e.n;
        }
    });
    EXPECT_GT(kpkChecked, 10000);
    EXPECT_GT(krkpChecked, 10000);
}

// Rook against pawn, read as the evaluation reads it. Each bit holds for
// most rook squares, so only clear cases are listed.
TEST(EndgameBitbasesTest, RookVsPawnKnownPositions) {
    struct Case {
        int rookKing, pawnKing, pawn;
        bool rookSideToMove, won;
    } cases[] = {
        {C2, H8, C5, true, true},   {C2, H8, C5, false, true},    // king in front of the pawn
        {F2, A8, F5, true, true},   {F2, A8, F5, false, true},    // the same, mirrored
        {D4, B1, D6, false, true},                                  // the pawn far from home
        {H8, B2, C2, true, false},  {H8, B2, C2, false, false},   // supported pawn about to queen
        {A8, G3, F3, false, false},                                 // two steps from home, king in support
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.won, krkpBit(c.rookKing, c.pawnKing, c.pawn, c.rookSideToMove))
            << c.rookKing << " " << c.pawnKing << " " << c.pawn << " " << c.rookSideToMove;
}

// Two broad rules of rook against pawn over every legal index entry: the
// rook side's king standing in front of the pawn, with the other king away,
// wins; a pawn on its last step with its king beside the promotion square,
// the pawn side to move and the rook side's king away, is not won.
TEST(EndgameBitbasesTest, RookVsPawnFollowsBroadRules) {
    long blocked = 0, queening = 0;
    forEachKrkpIndex([&](const IndexEntry& e) {
        const int pk = e.fileDKing, rk = e.otherKing, pawn = e.pawn;
        if (rk == pk || rk == pawn || pk == pawn || distance(rk, pk) <= 1)
            return;
        const bool bit = EndgameBitbases::bit(EndgameBitbases::rookVsPawn, e.n);
        if (fileOf(rk) == fileOf(pawn) && rankOf(rk) < rankOf(pawn) && rankOf(pawn) - rankOf(rk) <= 2 &&
            distance(pk, pawn) >= 3) {
            blocked++;
            ASSERT_TRUE(bit) << "king in front, index " << e.n;
        }
        const int home = pawn - 8;
        if (e.flag && rankOf(pawn) == 1 && distance(pk, home) == 1 && distance(rk, home) >= 3 && distance(rk, pawn) >= 3) {
            queening++;
            ASSERT_FALSE(bit) << "queening, index " << e.n;
        }
    });
    EXPECT_GT(blocked, 1000);
    EXPECT_GT(queening, 500);
}

// The writer replaces its own block and leaves the rest of the file alone.
TEST(EndgameBitbasesTest, WriterReplacesOnlyItsOwnBlock) {
    const std::string path = ::testing::TempDir() + "endgameBitbasesWriterTest.cpp";
    std::remove(path.c_str());
    const std::vector<unsigned char> a(20, 0x11), b(3, 0x22), c(20, 0xab);
    ASSERT_TRUE(bitbasegen::writeBitbaseBlock(path, "first", bitbasegen::bitbaseBlock("first", "// one\n", a)));
    ASSERT_TRUE(bitbasegen::writeBitbaseBlock(path, "second", bitbasegen::bitbaseBlock("second", "", b)));
    ASSERT_TRUE(bitbasegen::writeBitbaseBlock(path, "first", bitbasegen::bitbaseBlock("first", "// one\n", c)));
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    const std::string expected = std::string(bitbasegen::bitbaseFileHeader()) +
                                 bitbasegen::bitbaseBlock("first", "// one\n", c) +
                                 bitbasegen::bitbaseBlock("second", "", b);
    EXPECT_EQ(expected, text.str());
    EXPECT_NE(std::string::npos, text.str().find("const unsigned char EndgameBitbases::second[3] = {\n    0x22, 0x22, 0x22,\n};"));
    std::remove(path.c_str());
}

}  // namespace
