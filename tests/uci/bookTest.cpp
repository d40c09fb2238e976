// The opening book: build passes, the start position's entries, the weighted
// draw, and the cases in which no book move is given.
#include <cstdint>
#include <limits>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "uci/book.h"
#include "uci/bookTestSupport.h"

using book_test::positionAfter;

namespace {

// Checks the opening book from encoding to the drawn move: stored lines become two-byte codes,
// replaying the codes fills a map from position hash to counted entries, and a weighted random
// draw picks one of them. Some tests use the real book, others small hand-made lines. The map, the
// move count and the random generator are static members of Book and so shared between tests,
// which is why tests call prepare() before touching the generator and a test that plants entries
// removes them again.
struct ExpectedEntry {
    const char* text;
    int count;
    int weight;
};

// The start position's entries, in the order the stored lines first play them.
const ExpectedEntry startEntries[] = {
    {"e4", 104, 3257}, {"d4", 31, 1314}, {"c4", 13, 685}, {"Nf3", 2, 169}, {"g3", 1, 101}, {"f4", 2, 169}};
// 3257 + 1314 + 685 + 169 + 101 + 169, the range a draw at the start position is taken from.
const int startWeightSum = 5695;

std::string entryText(const Position& pos, const BookEntry& e) { return TextIO::moveToText(pos, e.move, false); }

// Expected texts and counts of the entries of the position after moves.
void expectEntries(const std::string& moves, const std::vector<std::pair<std::string, int>>& expected) {
    const Position pos = positionAfter(moves);
    const std::vector<BookEntry> entries = Book(false).movesFor(pos);
    // A fatal check, because the loop indexes expected by the size of entries. It leaves this
    // helper, not the calling test.
    ASSERT_EQ(expected.size(), entries.size()) << moves;
    for (size_t i = 0; i < entries.size(); i++) {
        EXPECT_EQ(expected[i].first, entryText(pos, entries[i])) << moves;
        EXPECT_EQ(expected[i].second, entries[i].count) << moves << " " << expected[i].first;
    }
}

std::vector<std::uint8_t> codeBytes(std::initializer_list<int> codes) {
    std::vector<std::uint8_t> bytes;
    for (int c : codes) {
        // The high byte comes first, so 0x070C becomes 07 0C, and the 0 that ends a line becomes
        // two zero bytes.
        bytes.push_back(static_cast<std::uint8_t>(c >> 8));
        bytes.push_back(static_cast<std::uint8_t>(c & 0xff));
    }
    return bytes;
}

}  // namespace

TEST(BookTest, EntryWeightIsCountToThreeQuartersTimesHundredPlusOne) {
    // For a count of 2, 2^0.75 is about 1.682, times 100 plus 1 gives 169.18, and the fraction is
    // dropped.
    const int weights[10] = {101, 169, 228, 283, 335, 384, 431, 476, 520, 563};
    for (int c = 1; c <= 10; c++)
        EXPECT_EQ(weights[c - 1], Book::entryWeight(BookEntry{Move(), c})) << c;
    for (const ExpectedEntry& e : startEntries)
        EXPECT_EQ(e.weight, Book::entryWeight(BookEntry{Move(), e.count})) << e.count;
}

TEST(BookTest, StartPositionEntriesAndWeights) {
    const Position start = positionAfter("");
    const std::vector<BookEntry> entries = Book(false).movesFor(start);
    ASSERT_EQ(COUNT_OF(startEntries), entries.size());
    int sum = 0;
    for (size_t i = 0; i < entries.size(); i++) {
        EXPECT_EQ(startEntries[i].text, entryText(start, entries[i]));
        EXPECT_EQ(startEntries[i].count, entries[i].count);
        EXPECT_EQ(0, entries[i].move.score);
        sum += Book::entryWeight(entries[i]);
    }
    EXPECT_EQ(startWeightSum, sum);
    // numBookMoves is read after movesFor, which builds the book if that has not happened yet.
    EXPECT_GT(Book::numBookMoves, static_cast<int>(entries.size()));
}

TEST(BookTest, MarkedMovesAreOnlyPlayedThrough) {
    // Only lines starting with a marked b3 or Nc3 reach these positions.
    expectEntries("b3", {{"e5", 1}, {"e6", 1}});
    // The counts add up to 5, the number of stored lines that begin with the marked Nc3.
    expectEntries("Nc3", {{"d5", 2}, {"Nf6", 1}, {"c5", 1}, {"g6", 1}});
    // d6 is marked in the second line, so only the first line counts it.
    const Position pos = positionAfter("e4 e5 Nf3");
    // Stays 0 if d6 is not listed at all, so a missing entry fails as well as a wrong count.
    int d6Count = 0;
    for (const BookEntry& e : Book(false).movesFor(pos))
        if (entryText(pos, e) == "d6")
            d6Count = e.count;
    EXPECT_EQ(1, d6Count);
}

TEST(BookTest, ChooseIndexWalksRunningWeights) {
    const Position start = positionAfter("");
    const std::vector<BookEntry> entries = Book(false).movesFor(start);
    // The values sit on both sides of each running sum: 3256 is the last that gives entry 0, 3257
    // the first that gives entry 1, and 4571 = 3257 + 1314 the first that gives entry 2. 5695
    // equals the whole sum, so no entry is left and the index is -1.
    const struct {
        std::uint64_t r;
        int index;
    } cases[] = {{0, 0},    {3256, 0}, {3257, 1}, {4570, 1}, {4571, 2}, {5255, 2}, {5256, 3},
                 {5424, 3}, {5425, 4}, {5525, 4}, {5526, 5}, {5694, 5}, {5695, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(c.index, Book::chooseIndex(entries, c.r)) << c.r;
    EXPECT_EQ(-1, Book::chooseIndex({}, 0));
}

TEST(BookTest, DrawBelowDownscalesWithRejection) {
    const std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
    // The ends of the range matter: n = 1 must give 0 each time, and n = max leaves a scaling of
    // 1, where the raw value itself is the result.
    const std::uint64_t ranges[] = {1, 3, 5695, (1ULL << 63) + 1, max};
    for (std::uint64_t n : ranges) {
        std::mt19937_64 gen(987654321);
        std::mt19937_64 reference = gen;
        const std::uint64_t scaling = max / n;
        int rejected = 0;
        for (int i = 0; i < 200; i++) {
            std::uint64_t x = reference();
            // Raw values from scaling * n upwards would give a result of n or more, so they are
            // drawn again. For n = 2^63 + 1 the scaling is 1 and nearly half of the raw range is
            // thrown away.
            while (x >= scaling * n) {
                x = reference();
                rejected++;
            }
            const std::uint64_t r = Book::drawBelow(gen, n);
            ASSERT_EQ(x / scaling, r) << n;
            ASSERT_LT(r, n);
            // Equal generator states show that drawBelow used as many raw values as the reference,
            // rejected ones included.
            ASSERT_TRUE(gen == reference) << "draws consumed differ for n = " << n;
        }
        // With n just above 2^63 about half of the raw values are rejected.
        if (n == (1ULL << 63) + 1) {
            EXPECT_GT(rejected, 50);
        }
    }
}

TEST(BookTest, PickMoveDrawsByWeight) {
    Book book(false);
    const Position start = positionAfter("");
    book.prepare();
    // The fixed seed follows prepare(), so the 2000 draws start from a known state whether or not
    // the book was already built.
    Book::rndGen->seed(20240501);
    std::set<std::string> seen;
    for (int i = 0; i < 2000; i++) {
        // The copy foretells the draw without moving the shared generator on, and must be taken
        // before pickMove.
        std::mt19937_64 reference = *Book::rndGen;
        const std::uint64_t r = Book::drawBelow(reference, startWeightSum);
        std::uint64_t bound = 0;
        const char* expected = nullptr;
        for (const ExpectedEntry& e : startEntries) {
            bound += static_cast<std::uint64_t>(e.weight);
            // The first running sum above r wins. With r = 3300, 3257 is too small and 4571 is
            // enough, so d4 is expected.
            if (r < bound) {
                expected = e.text;
                break;
            }
        }
        const Move m = book.pickMove(start);
        ASSERT_EQ(expected, TextIO::moveToText(start, m, false)) << "r = " << r;
        ASSERT_EQ(0, m.score);
        // pickMove must take exactly one drawBelow from the generator, or later predictions would
        // drift.
        ASSERT_TRUE(*Book::rndGen == reference);
        seen.insert(expected);
    }
    // Even g3, the rarest with weight 101 of 5695, is due about 35 times in 2000 draws.
    EXPECT_EQ(COUNT_OF(startEntries), seen.size());
}

TEST(BookTest, PickMoveAfterE4GivesABlackBookReply) {
    Book book(false);
    const Position pos = positionAfter("e4");
    const std::vector<BookEntry> entries = book.movesFor(pos);
    ASSERT_GE(entries.size(), 5u);
    // The generator is not seeded here, so the test asks for a listed reply and not for a
    // particular one.
    for (int i = 0; i < 50; i++) {
        const Move m = book.pickMove(pos);
        bool listed = false;
        for (const BookEntry& e : entries)
            listed = listed || e.move == m;
        EXPECT_TRUE(listed) << TextIO::moveToUci(m);
    }
}

TEST(BookTest, PositionsOutOfBookGiveTheEmptyMoveWithoutDrawing) {
    Book book(false);
    const char* outOfBook[] = {
        "h4",
        "e4 e5 Qh5",
        // the end of the third stored line
        "e4 e5 Nf3 Nc6 Bb5 a6 Ba4 Nf6 O-O Be7 Re1 b5 Bb3 d6 c3 O-O h3 Nb8 d4 Nbd7 Nbd2 Bb7 Bc2 Re8 Nf1 Bf8 Ng3 g6 "
        "a4 c5",
    };
    for (const char* moves : outOfBook) {
        const Position pos = positionAfter(moves);
        book.prepare();
        // Copied after prepare(), so that work done while building cannot be mistaken for a draw
        // by pickMove.
        const std::mt19937_64 before = *Book::rndGen;
        EXPECT_TRUE(book.pickMove(pos).isEmpty()) << moves;
        EXPECT_TRUE(before == *Book::rndGen) << moves;
        EXPECT_TRUE(book.movesFor(pos).empty()) << moves;
    }
}

TEST(BookTest, EntriesThatAreNotLegalGiveNoBookMove) {
    Book book(false);
    book.prepare();
    const Position pos = positionAfter("h4");  // black to move, not in the book
    // The key must be unused, because the planted list replaces what is stored there and the erase
    // at the end removes it.
    ASSERT_EQ(0u, Book::bookMap->count(pos.hash));

    // A colliding key whose list holds a white move: no move, no draw.
    (*Book::bookMap)[pos.hash] = {BookEntry{Move(H7, H5, EMPTY), 5}, BookEntry{Move(E2, E4, EMPTY), 1}};
    const std::mt19937_64 before = *Book::rndGen;
    EXPECT_TRUE(book.pickMove(pos).isEmpty());
    EXPECT_TRUE(before == *Book::rndGen);

    // The same key with only legal entries is used.
    (*Book::bookMap)[pos.hash] = {BookEntry{Move(A7, A6, EMPTY), 1}};
    EXPECT_EQ(Move(A7, A6, EMPTY), book.pickMove(pos));
    // The map is static, so a planted entry left behind would be seen by other tests.
    Book::bookMap->erase(pos.hash);
}

TEST(BookTest, BuildReportsOnlyWhenAskedAndOnlyOnce) {
    const Position start = positionAfter("");
    Book quiet(false);
    Book loud(true);

    // -1 marks the book as not built, which forces a build on the next use even if an earlier test
    // has already made one.
    Book::numBookMoves = -1;
    testing::internal::CaptureStdout();
    quiet.movesFor(start);
    EXPECT_EQ("", testing::internal::GetCapturedStdout());
    const int built = Book::numBookMoves;
    ASSERT_GT(built, 0);

    Book::numBookMoves = -1;
    testing::internal::CaptureStdout();
    loud.pickMove(start);
    // Kept in a named string because match holds iterators into it, and match[1] is read further
    // down.
    const std::string line = testing::internal::GetCapturedStdout();
    std::smatch match;
    ASSERT_TRUE(std::regex_match(line, match, std::regex("Book moves:([0-9]+) \\(parse time:[0-9]+\\.[0-9]{3}\\)\n")))
        << line;
    EXPECT_EQ(std::to_string(built), match[1].str());

    // Built: nothing is rebuilt or printed again, and a rebuild did not add to the counts.
    testing::internal::CaptureStdout();
    const std::vector<BookEntry> entries = loud.movesFor(start);
    loud.pickMove(start);
    EXPECT_EQ("", testing::internal::GetCapturedStdout());
    EXPECT_EQ(built, Book::numBookMoves);
    ASSERT_EQ(COUNT_OF(startEntries), entries.size());
    // If a rebuild added to the old entries, e4 would show 208 or more instead of 104.
    EXPECT_EQ(104, entries[0].count);
}

TEST(BookTest, EncodeLinesWritesTwoBytesPerMoveAndEndsEachLine) {
    const char* const lines[] = {"e4 e5?", "Nf3", nullptr};
    // e2-e4 = 12 + 64 * 28; e7-e5 = 52 + 64 * 36 with the mark; g1-f3 = 6 + 64 * 21.
    EXPECT_EQ(codeBytes({0x070C, 0x8934, 0, 0x0546, 0}), Book::encodeLines(lines));
    const char* const none[] = {nullptr};
    // With no lines there is not even an end code.
    EXPECT_TRUE(Book::encodeLines(none).empty());
}

TEST(BookTest, ReplayCountsRepeatsAndSkipsMarkedMoves) {
    const char* const lines[] = {"e4 e5", "e4 c5", "e4? e6", "d4? d5", "e4 e5 Nf3", nullptr};
    Book::BookMap map;
    // The result counts distinct entries, not moves played: e4, e5, c5, e6, d5 and Nf3. The lines
    // hold nine unmarked moves, three of which repeat an entry.
    EXPECT_EQ(6, Book::replayCodes(Book::encodeLines(lines), map));

    const Position start = positionAfter("");
    ASSERT_EQ(1u, map[start.hash].size());
    EXPECT_EQ(Move(E2, E4, EMPTY), map[start.hash][0].move);
    // Four lines begin with e4, but the marked one does not count. The marked d4 gets no entry
    // either, which leaves a single entry here.
    EXPECT_EQ(3, map[start.hash][0].count);

    const std::vector<BookEntry>& afterE4 = map[positionAfter("e4").hash];
    // e6 is listed although the e4 before it is marked: a marked move is still made on the board,
    // so the replies to it count.
    ASSERT_EQ(3u, afterE4.size());
    EXPECT_EQ(Move(E7, E5, EMPTY), afterE4[0].move);
    EXPECT_EQ(2, afterE4[0].count);
    EXPECT_EQ(Move(C7, C5, EMPTY), afterE4[1].move);
    EXPECT_EQ(Move(E7, E6, EMPTY), afterE4[2].move);
    EXPECT_EQ(1u, map[positionAfter("d4").hash].size());
    EXPECT_EQ(1u, map[positionAfter("e4 e5").hash].size());
}

TEST(BookTest, PromotionsKeepPieceAndColour) {
    const char* const lines[] = {"a4 b5 axb5 a6 bxa6 Bb7 axb7 Nc6 bxa8N", "a3 g5 h4 gxh4 Nf3 h3 Ng1 hxg2 Nf3 gxh1Q",
                                 nullptr};
    const std::vector<std::uint8_t> codes = Book::encodeLines(lines);
    // Nine and ten moves, each line followed by its end code, at two bytes a code.
    ASSERT_EQ(2u * (9 + 1 + 10 + 1), codes.size());
    // b7-a8 knight: 49 + 64 * 56 + 4096 * 4; g2-h1 queen: 14 + 64 * 7 + 4096 * 1.
    EXPECT_EQ(20017, 256 * codes[16] + codes[17]);
    // The second line starts at byte 20, after ten codes, so its tenth move lies in bytes 38 and
    // 39.
    EXPECT_EQ(4558, 256 * codes[38] + codes[39]);

    Book::BookMap map;
    // 9 + 10: the lines part at their first move, so no entry is shared.
    EXPECT_EQ(19, Book::replayCodes(codes, map));
    const std::vector<BookEntry>& white = map[positionAfter("a4 b5 axb5 a6 bxa6 Bb7 axb7 Nc6").hash];
    ASSERT_EQ(1u, white.size());
    EXPECT_EQ(Move(B7, A8, WHITE_KNIGHT), white[0].move);
    const std::vector<BookEntry>& black = map[positionAfter("a3 g5 h4 gxh4 Nf3 h3 Ng1 hxg2 Nf3").hash];
    ASSERT_EQ(1u, black.size());
    EXPECT_EQ(Move(G2, H1, BLACK_QUEEN), black[0].move);
}

#ifndef VELTRIN_NO_ASSERT
TEST(BookDeathTest, UnreadableStoredMoveStopsTheProgram) {
    const char* const lines[] = {"e4 e5", "e4 Ke2", nullptr};
    // After e4 it is black's turn, so Ke2 cannot be read as a move. EXPECT_DEATH runs the call in
    // a child process, so the abort does not end the test run.
    EXPECT_DEATH(Book::encodeLines(lines), "Assertion failed: false");
}
#else
TEST(BookTest, UnreadableStoredMoveEndsItsLine) {
    const char* const lines[] = {"e4 Ke2 e5", "Nf3", nullptr};
    testing::internal::CaptureStdout();
    // e4 is kept, the line is closed at the unreadable Ke2 and its e5 is dropped. Encoding then
    // goes on with the next line.
    EXPECT_EQ(codeBytes({0x070C, 0, 0x0546, 0}), Book::encodeLines(lines));
    // The reported line number counts from 0.
    EXPECT_EQ("Book parse error, line:0\n", testing::internal::GetCapturedStdout());
}
#endif
