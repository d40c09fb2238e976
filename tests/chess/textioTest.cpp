/*
 * Checks how chess positions and moves are read from text and written back, and a few small
 * string, number and clock helpers. The tests are mainly tables of cases, each run through the
 * same few calls in a loop, with the input added to the failure message. Reading is judged by
 * writing the result out again, by comparing positions and hash keys, and by playing moves on what
 * was read. Random positions cover what the tables don't.
 */
#include <gtest/gtest.h>

#include "chess/positionChecker.h"
#include "chess/util.h"
#include "testPositions.h"

using namespace testing_support;

namespace {

// Returns the message of the parse error, or an empty string when the FEN is accepted. Only
// ChessParseError is caught, so another kind of exception escapes and fails the calling test.
std::string fenError(const std::string& fen) {
    try {
        TextIO::parseFen(fen);
    } catch (const ChessParseError& e) {
        return e.what();
    }
    return "";
}

TEST(FenTest, ErrorMessages) {
    struct Case { const char* fen; const char* message; };
    // Each row breaks the text in one place, and the wording is part of the contract. In "44p" the
    // digits already fill 4 + 4 = 8 columns, so the pawn would land on a ninth. The board without
    // kings reports White's, which shows that White is checked before Black.
    const Case cases[] = {
        {"", "Too few spaces"},
        {"4k3/8/8/8/8/8/8/4K3", "Too few spaces"},
        {"8/8/8/8/8/8/8/8 w - - 0 1", "White must have exactly one king"},
        {"4k3/8/8/8/8/8/8/4K1K1 w - - 0 1", "White must have exactly one king"},
        {"8/8/8/8/8/8/8/4K3 w - - 0 1", "Black must have exactly one king"},
        {"4k3/8/8/8/8/8/8/4K3/4p3 w - - 0 1", "Too many rows"},
        {"4k3/8/8/8/44p/8/8/4K3 w - - 0 1", "Too many columns"},
        {"4k3/8/8/8/8/8/8/4K2P w - - 0 1", "Pawn on first/last rank"},
        {"p3k3/8/8/8/8/8/8/4K3 w - - 0 1", "Pawn on first/last rank"},
        {"4k3/8/8/9/8/8/8/4K3 w - - 0 1", "Invalid piece"},
        {"4k3/8/8/0/8/8/8/4K3 w - - 0 1", "Invalid piece"},
        {"4k3/8/8/8/8/8/8/4X3 w - - 0 1", "Invalid piece"},
        {"4k3/8/8/8/8/8/8/4K3 w KQx - 0 1", "Invalid castling flags"},
        {"4k3/8/8/8/8/8/8/4K3 w - e 0 1", "Invalid en passant square"},
        {"4k3/8/8/8/8/8/4r3/4K3 b - - 0 1", "King capture possible"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.message, fenError(c.fen)) << c.fen;
    // Same board as the last row of the table with the turn changed. The rook on e2 attacks the
    // king on e1, which is an error only when Black is to move and could take it.
    EXPECT_EQ("", fenError("4k3/8/8/8/8/8/4r3/4K3 w - - 0 1"));  // side to move in check reads
}

TEST(FenTest, LenientReading) {
    // The second text is what toFen writes after the first has been read, so a row fixes both what
    // is accepted and what it is taken to mean.
    struct Case { const char* fen; const char* canonical; };
    // Missing fields get the defaults "- - 0 1", but counters that are not numbers become 0 0. A
    // short row is filled up with empty squares, and an empty ninth row is ignored although one
    // with a piece is an error. A capital "W" reads as Black to move, while "white" reads as
    // White. Castling flags may come in any order, repeated or mixed with "-", and are written as
    // KQkq.
    const Case cases[] = {
        {"4k3/8/8/8/8/8/8/4K3 w", "4k3/8/8/8/8/8/8/4K3 w - - 0 1"},
        {"4k/8/8/8/8/8/8/4K3 w - - 0 1", "4k3/8/8/8/8/8/8/4K3 w - - 0 1"},
        {"4k3/8/8/8/8/8/8/4K3/8 w - - 0 1", "4k3/8/8/8/8/8/8/4K3 w - - 0 1"},
        {"4k3/8/8/8/8/8/8/4K3 W - - 0 1", "4k3/8/8/8/8/8/8/4K3 b - - 0 1"},
        {"4k3/8/8/8/8/8/8/4K3 black - - 0 1", "4k3/8/8/8/8/8/8/4K3 b - - 0 1"},
        {"4k3/8/8/8/8/8/8/4K3 white - - 0 1", "4k3/8/8/8/8/8/8/4K3 w - - 0 1"},
        {"4k3/8/8/8/8/8/8/4K3 w qkQK - 0 1", "4k3/8/8/8/8/8/8/4K3 w KQkq - 0 1"},
        {"4k3/8/8/8/8/8/8/4K3 w KK - 0 1", "4k3/8/8/8/8/8/8/4K3 w K - 0 1"},
        {"4k3/8/8/8/8/8/8/4K3 w K-q - 0 1", "4k3/8/8/8/8/8/8/4K3 w Kq - 0 1"},
        {"4k3/8/8/8/8/8/8/4K3 w - z9 0 1", "4k3/8/8/8/8/8/8/4K3 w - - 0 1"},
        {"4k3/8/8/8/8/8/8/4K3 w - -- 0 1", "4k3/8/8/8/8/8/8/4K3 w - - 0 1"},
        {"4k3/8/8/8/8/8/8/4K3 w - - x y", "4k3/8/8/8/8/8/8/4K3 w - - 0 0"},
        {"4k3/8/8/8/8/8/8/4K3 w - - -3 -7", "4k3/8/8/8/8/8/8/4K3 w - - -3 -7"},
        {"4k3/8/8/3Pp3/8/8/8/4K3 w - e6 0 1", "4k3/8/8/3Pp3/8/8/8/4K3 w - e6 0 1"},
        {"4k3/8/8/3Pp3/8/8/8/4K3 w - e6x 0 1", "4k3/8/8/3Pp3/8/8/8/4K3 w - e6 0 1"},
        {"4k3/8/8/3Pp3/8/8/8/4K3 w - e3 0 1", "4k3/8/8/3Pp3/8/8/8/4K3 w - - 0 1"},
        // En-passant squares no pawn can really use are dropped, so a later
        // move cannot take the wrong piece as the pawn captured en passant.
        {"4k3/8/8/8/4p3/3PK3/8/8 w - e4 0 1", "4k3/8/8/8/4p3/3PK3/8/8 w - - 0 1"},
        {"4k3/8/4p3/3P4/8/8/8/4K3 w - e6 0 1", "4k3/8/4p3/3P4/8/8/8/4K3 w - - 0 1"},
        {"4k3/8/8/3PP3/8/8/8/4K3 w - e6 0 1", "4k3/8/8/3PP3/8/8/8/4K3 w - - 0 1"},
    };
    for (const Case& c : cases) {
        Position pos = TextIO::parseFen(c.fen);
        EXPECT_EQ(c.canonical, TextIO::toFen(pos)) << c.fen;
        // Equal text alone would not show a fault in data that toFen doesn't write, so the
        // position is also checked for inner consistency.
        EXPECT_TRUE(PositionChecker::isConsistent(pos)) << c.fen;
    }
    // Castle rights are not compared with the board.
    EXPECT_EQ(15, TextIO::parseFen("4k3/8/8/8/8/8/8/4K3 w KQkq - 0 1").castleRights);
}

// If e4 were kept as the en-passant square, d3xe4 would count as an en-passant capture, with its
// victim one rank behind the target. That is e3, where White's own king stands.
TEST(FenTest, DroppedEnPassantSquareKeepsMovesSound) {
    Position pos = TextIO::parseFen("4k3/8/8/8/4p3/3PK3/8/8 w - e4 0 1");
    MoveGen::MoveList legal = MoveGen::legalMoves(pos);
    for (int i = 0; i < legal.size; i++) {
        // Each move is played on a fresh copy, so nothing has to be unmade and one bad move cannot
        // spoil the check of the next.
        Position p = pos;
        UndoInfo undo;
        p.makeMove(legal.moves[i], undo);
        EXPECT_NE(-1, p.whiteKingSquare);
        // The stored king square and the board are separate data, so both have to agree that the
        // king is still there.
        EXPECT_EQ(WHITE_KING, p.board[p.whiteKingSquare]) << TextIO::moveToUci(legal.moves[i]);
    }
}

// Move counters are kept as read up to Position::MAX_MOVE_COUNTER and cut
// there, so that making and unmaking moves can never overflow them.
TEST(FenTest, MoveCountersAreBounded) {
    const int cap = Position::MAX_MOVE_COUNTER;
    struct Case { const char* counters; int halfMoves; int fullMoves; };
    // Small values, negative ones included, come back unchanged. 2147483647 is the largest 32-bit
    // int, so counting up from it without the cut would overflow, and the last number doesn't even
    // fit in one.
    const Case cases[] = {
        {"0 1", 0, 1}, {"99 60", 99, 60}, {"150 9000", 150, 9000}, {"-3 -7", -3, -7},
        {"1000000 1000000", cap, cap}, {"1000001 2000000", cap, cap},
        {"2147483647 2147483647", cap, cap}, {"99999999999 99999999999", cap, cap},
    };
    for (const Case& c : cases) {
        // Black is to move because the full-move number rises only after Black's move. A king move
        // that captures nothing also keeps the half-move clock from being reset.
        const std::string fen = std::string("4k3/8/8/8/8/8/8/4K3 b - - ") + c.counters;
        Position pos = TextIO::parseFen(fen);
        EXPECT_EQ(c.halfMoves, pos.halfMoveClock) << fen;
        EXPECT_EQ(c.fullMoves, pos.fullMoveNumber) << fen;
        // Black's king move counts both clocks up, and unmaking restores them.
        const Position before = pos;
        const Move m = TextIO::parseUciMove("e8e7");
        ASSERT_TRUE(MoveGen::isLegal(pos, m)) << fen;
        UndoInfo undo;
        pos.makeMove(m, undo);
        // From the cap this reaches cap + 1: the limit applies to reading, and play may go past
        // it.
        EXPECT_EQ(c.halfMoves + 1, pos.halfMoveClock) << fen;
        EXPECT_EQ(c.fullMoves + 1, pos.fullMoveNumber) << fen;
        // The key predicted from the position before the move must equal the one found after
        // making it. This has to be compared before the move is unmade below.
        EXPECT_EQ(pos.searchKey(), before.searchKeyAfter(m)) << fen;
        pos.unmakeMove(m, undo);
        EXPECT_TRUE(pos == before) << fen;
    }
}

TEST(FenTest, RoundTripIsCanonicalAndStable) {
    // Positions from play may carry an en-passant square that no legal move
    // uses (Position::makeMove sets it whenever a pawn stands beside); the
    // reader drops those, and from then on the text is stable.
    for (const Position& pos : randomPositions(4, 4, 60)) {
        // The first reading may already differ from pos by a dropped en-passant square, so
        // stability is tested between the first and the second reading, not against pos.
        Position once = TextIO::parseFen(TextIO::toFen(pos));
        const std::string fen = TextIO::toFen(once);
        Position twice = TextIO::parseFen(fen);
        EXPECT_EQ(fen, TextIO::toFen(twice));
        EXPECT_TRUE(once == twice) << fen;
        // The hash can only be expected to match if reading kept the en-passant square, as that
        // square is part of what is hashed.
        if (pos.enPassantSquare == once.enPassantSquare) {
            EXPECT_EQ(pos.hash, once.hash) << fen;
        }
    }
}

TEST(MoveTextTest, ParseMove) {
    struct Case { const char* fen; const char* text; const char* uci; };
    const char* start = startFen;
    // "0000" stands for no move found. "Nf" is enough because only one knight move goes to the
    // f-file, while "N" fits several moves and is refused. A check mark must be true if given:
    // "e4+" gives no check, and "Qxf7+" is refused because the move is mate, though "Qxf7" without
    // a mark is accepted. The first "e8=Q" fails because the black king stands on e8.
    const Case cases[] = {
        {start, "e4", "e2e4"}, {start, "e2-e4", "e2e4"}, {start, "E4", "e2e4"}, {start, "e2-E4", "e2e4"},
        {start, "Nf3", "g1f3"}, {start, "nf3", "g1f3"}, {start, "Ng1-f3", "g1f3"}, {start, "Nf", "g1f3"},
        {start, "N", "0000"}, {start, "e2e4", "0000"}, {start, "0-0", "0000"}, {start, "e4+", "0000"},
        {start, "", "0000"}, {start, "=", "0000"},
        {"4k3/4P3/8/8/8/8/8/K7 w - - 0 1", "e8=Q", "0000"},
        {"2k5/4P3/8/8/8/8/8/K7 w - - 0 1", "e8=Q", "e7e8q"}, {"2k5/4P3/8/8/8/8/8/K7 w - - 0 1", "e8Q", "e7e8q"},
        {"2k5/4P3/8/8/8/8/8/K7 w - - 0 1", "e8q", "e7e8q"}, {"2k5/4P3/8/8/8/8/8/K7 w - - 0 1", "e8N", "e7e8n"},
        {"r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4", "Qxf7#", "h5f7"},
        {"r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4", "Qxf7", "h5f7"},
        {"r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4", "Qxf7+", "0000"},
        {"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "O-O", "e1g1"}, {"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "O-O-O", "e1c1"},
    };
    for (const Case& c : cases) {
        Position pos = TextIO::parseFen(c.fen);
        const Position before = pos;
        EXPECT_EQ(c.uci, TextIO::moveToUci(TextIO::parseMove(pos, c.text))) << c.fen << " " << c.text;
        // Parsing must leave the position as it was, whether or not a move was found.
        EXPECT_TRUE(pos == before);
    }
}

TEST(MoveTextTest, WriteMove) {
    struct Case { const char* fen; const char* uci; const char* shortText; const char* longText; };
    // The short form adds only what is needed to tell pieces apart. Knights on b1 and f3 differ by
    // file, rooks on a1 and a5 only by rank. The queen on a1 shares its file with a3 and its rank
    // with c1, so it needs the whole square. En passant is written with "x" although the target
    // square is empty.
    const Case cases[] = {
        {"4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1", "b1d2", "Nbd2", "Nb1-d2"},
        {"4k3/8/8/8/8/5N2/8/1N2K3 w - - 0 1", "f3d2", "Nfd2", "Nf3-d2"},
        {"4k3/8/8/R7/8/8/8/R3K3 w - - 0 1", "a1a3", "R1a3", "Ra1-a3"},
        {"4k3/8/8/R7/8/8/8/R3K3 w - - 0 1", "a5a3", "R5a3", "Ra5-a3"},
        {"4k3/8/8/8/8/Q7/8/Q1Q1K3 w - - 0 1", "a1b2", "Qa1b2", "Qa1-b2"},
        {"4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", "e4d5", "exd5", "e4xd5"},
        {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", "exd6", "e5xd6"},
        {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", "e2e4", "e4", "e2-e4"},
        {"2k5/4P3/8/8/8/8/8/K7 w - - 0 1", "e7e8q", "e8Q+", "e7-e8Q+"},
        {"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", "e1g1", "O-O", "O-O"},
        {"5k2/8/8/8/8/8/8/4K2R w K - 0 1", "e1g1", "O-O+", "O-O+"},
        {"r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4", "h5f7", "Qxf7#", "Qh5xf7#"},
    };
    for (const Case& c : cases) {
        Position pos = TextIO::parseFen(c.fen);
        Move m = TextIO::parseUciMove(c.uci);
        EXPECT_EQ(c.shortText, TextIO::moveToText(pos, m, false)) << c.fen;
        EXPECT_EQ(c.longText, TextIO::moveToText(pos, m, true)) << c.fen;
    }
}

// Every legal move's short and long text reads back as that move.
TEST(MoveTextTest, TextRoundTrip) {
    for (Position pos : randomPositions(5, 3, 60)) {
        MoveGen::MoveList legal = MoveGen::legalMoves(pos);
        for (int i = 0; i < legal.size; i++) {
            // The short form is the harder one, since it reads back only if it names enough of the
            // origin square to be unique among the legal moves.
            for (bool longForm : {false, true}) {
                std::string text = TextIO::moveToText(pos, legal.moves[i], longForm);
                ASSERT_EQ(legal.moves[i], TextIO::parseMove(pos, text)) << TextIO::toFen(pos) << " " << text;
            }
        }
    }
}

TEST(MoveTextTest, UciText) {
    struct Case { const char* text; Move move; };
    // No position is given, so the colour of the promoted piece follows from the target rank:
    // White on the eighth, Black on the first. There a trailing blank means no promotion, but on
    // other ranks a fifth character is refused, as is a capital letter.
    const Case cases[] = {
        {"e7e8q", Move(E7, E8, WHITE_QUEEN)}, {"e2e1q", Move(E2, E1, BLACK_QUEEN)},
        {"a7a8n", Move(A7, A8, WHITE_KNIGHT)}, {"h2h1r", Move(H2, H1, BLACK_ROOK)},
        {"e7e8 ", Move(E7, E8, EMPTY)}, {"e2e4", Move(E2, E4, EMPTY)},
        {"e7e8Q", Move()}, {"e2e4q", Move()}, {"e2e4 ", Move()}, {"e2e", Move()}, {"i2e4", Move()},
        {"e2e4e5", Move()}, {"e9e4", Move()}, {"", Move()}, {"0000", Move()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.move, TextIO::parseUciMove(c.text)) << "'" << c.text << "'";
    EXPECT_EQ("0000", TextIO::moveToUci(Move()));
    // An empty move has a1 as both squares. moveToUci turns that into "0000", while this function
    // writes the squares as they are.
    EXPECT_EQ("a1a1", TextIO::moveToCoordinates(Move()));
    EXPECT_EQ("e7e8q", TextIO::moveToUci(Move(E7, E8, WHITE_QUEEN)));
    EXPECT_EQ("b2b1n", TextIO::moveToUci(Move(B2, B1, BLACK_KNIGHT)));
    EXPECT_EQ("e4", TextIO::stripCheckMark("e4+"));
    EXPECT_EQ("Qxf7", TextIO::stripCheckMark("Qxf7#"));
    EXPECT_EQ("", TextIO::stripCheckMark(""));
}

TEST(MoveTextTest, BoardDiagram) {
    Position pos = TextIO::parseFen(startFen);
    const std::string border = "    +----+----+----+----+----+----+----+----+\n";
    // Rank 8 comes first. A star marks Black's pieces and ".." an empty dark square, so the row
    // for rank 6 starts with a blank a6 and has dots on b6.
    const std::string expected = border +
        "    | *R | *N | *B | *Q | *K | *B | *N | *R |\n" + border +
        "    | *P | *P | *P | *P | *P | *P | *P | *P |\n" + border +
        "    |    | .. |    | .. |    | .. |    | .. |\n" + border +
        "    | .. |    | .. |    | .. |    | .. |    |\n" + border +
        "    |    | .. |    | .. |    | .. |    | .. |\n" + border +
        "    | .. |    | .. |    | .. |    | .. |    |\n" + border +
        "    |  P |  P |  P |  P |  P |  P |  P |  P |\n" + border +
        "    |  R |  N |  B |  Q |  K |  B |  N |  R |\n" + border;
    EXPECT_EQ(expected, TextIO::boardDiagram(pos));
}

TEST(UtilTest, WordsTrimAndCase) {
    std::vector<std::string> words = {"x"};
    // Words are appended, so the "x" already in the list must survive. Runs of blanks and tabs
    // count as one separator and give no empty words.
    splitWords("  e4  e5\tNf3 ", words);
    EXPECT_EQ((std::vector<std::string>{"x", "e4", "e5", "Nf3"}), words);
    words.clear();
    splitWords("   ", words);
    splitWords("", words);
    EXPECT_TRUE(words.empty());
    EXPECT_EQ("go infinite", trim(" \tgo infinite\r\n"));
    EXPECT_EQ("", trim("   "));
    EXPECT_EQ("", trim(""));
    EXPECT_EQ("hash", toLower("Hash"));
    EXPECT_EQ("uci_analysemode", toLower("UCI_AnalyseMode"));
    // Only ASCII letters change. The bytes after the dot lie outside ASCII and must pass through
    // untouched.
    EXPECT_EQ("12-x.\xc3\x84", toLower("12-X.\xc3\x84"));
    EXPECT_EQ("0", intToString(0));
    EXPECT_EQ("-15", intToString(-15));
}

TEST(UtilTest, ParseInt) {
    struct Case { const char* text; bool ok; int value; };
    // The lowest int is written as a subtraction because 2147483648 on its own doesn't fit in an
    // int.
    const Case cases[] = {
        {"42", true, 42}, {"  -7", true, -7}, {"12abc", true, 12}, {"abc", false, 0}, {"", false, 1234},
        {"   ", false, 1234}, {"99999999999", false, 2147483647}, {"-99999999999", false, -2147483647 - 1},
    };
    for (const Case& c : cases) {
        // The start value shows whether parseInt wrote anything. Empty or blank text leaves 1234,
        // "abc" stores 0 and an overflow stores the nearest limit, so a false result doesn't mean
        // that the value is unchanged.
        int value = 1234;
        EXPECT_EQ(c.ok, parseInt(c.text, value)) << c.text;
        EXPECT_EQ(c.value, value) << c.text;
    }
}

TEST(UtilTest, ClockAndRandom) {
    // The two are initialised from left to right, so a is read first. Both can fall in the same
    // millisecond, hence "less or equal" below.
    std::int64_t a = currentTimeMs(), b = currentTimeMs();
    EXPECT_LE(a, b);
    EXPECT_GT(a, 1600000000000LL);
    std::mt19937_64 g1(12345), g2(12345);
    EXPECT_EQ(g1(), g2());
}

}  // namespace
