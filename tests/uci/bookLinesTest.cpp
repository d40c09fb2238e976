// The stored lines: format, legality and the statistics the book is built on.
#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "uci/bookLines.h"
#include "uci/bookTestSupport.h"

namespace {

// Replays the stored opening lines from the start position, checking spacing, legality and
// spelling, and gathers totals on the way. The tests then compare these totals, and three of the
// lines, with fixed values, so an edit to the stored lines has to be matched by new numbers here.
struct LineStats {
    int lines = 0;
    int moves = 0;
    int marks = 0;
    int promotions = 0;
    std::map<int, int> lengthCount;
    std::map<std::string, int> firstMoves;  // first word as written, mark included
};

// Plays every line; each word must name a legal move and be written exactly
// as the engine writes that move (check marks included).
LineStats playAllLines() {
    LineStats st;
    // The null pointer ends the table. st.lines is both the index and the count, so it also names
    // the line in failure messages.
    for (; bookLines[st.lines] != nullptr; st.lines++) {
        const std::string line = bookLines[st.lines];
        EXPECT_EQ(std::string::npos, line.find("  ")) << line;
        EXPECT_FALSE(line.empty() || line.front() == ' ' || line.back() == ' ') << line;
        std::vector<std::string> words;
        splitWords(line, words);
        Position pos = TextIO::parseFen(startFen);
        // w is a copy: stripping the mark from it leaves words[0] as written, which firstMoves
        // needs to tell "c4" from "c4?".
        for (std::string w : words) {
            if (w.back() == '?') {
                w.pop_back();
                st.marks++;
            }
            const Move m = TextIO::parseMove(pos, w);
            EXPECT_FALSE(m.isEmpty()) << "line " << st.lines << ": " << w;
            // EXPECT_FALSE records the failure but carries on, so this break keeps an empty move
            // away from moveToText and makeMove.
            if (m.isEmpty())
                break;
            EXPECT_EQ(w, TextIO::moveToText(pos, m, false)) << "line " << st.lines;
            if (m.promotion != EMPTY)
                st.promotions++;
            UndoInfo undo;
            pos.makeMove(m, undo);
        }
        st.moves += static_cast<int>(words.size());
        st.lengthCount[static_cast<int>(words.size())]++;
        if (!words.empty())
            st.firstMoves[words[0]]++;
    }
    return st;
}

}  // namespace

TEST(BookLinesTest, StoredLinesHaveTheBookStatistics) {
    // 174 lines plus the closing null pointer.
    ASSERT_EQ(175u, COUNT_OF(bookLines));
    ASSERT_EQ(nullptr, bookLines[174]);
    const LineStats st = playAllLines();
    EXPECT_EQ(174, st.lines);
    EXPECT_EQ(2728, st.moves);
    EXPECT_EQ(66, st.marks);
    EXPECT_EQ(0, st.promotions);
    // The map is sorted by length, so its first key is the shortest line and its last key the
    // longest.
    EXPECT_EQ(5, st.lengthCount.begin()->first);
    EXPECT_EQ(30, st.lengthCount.rbegin()->first);

    // The four most frequent lengths, in falling frequency, then the rest rarer.
    std::vector<std::pair<int, int>> byFrequency;  // (count, length)
    for (const auto& [length, count] : st.lengthCount)
        byFrequency.emplace_back(count, length);
    // Equal counts may land in any order here. The loop below requires a strict drop after each of
    // the top four, so a tie among them fails the test.
    std::sort(byFrequency.begin(), byFrequency.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    // The loop reads byFrequency[i + 1] up to index 4, hence at least five different lengths.
    ASSERT_GE(byFrequency.size(), 5u);
    const int topLengths[4] = {16, 14, 12, 20};
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(topLengths[i], byFrequency[i].second);
        EXPECT_GT(byFrequency[i].first, byFrequency[i + 1].first);
    }

    // Marked and unmarked first words are separate keys. The counts add up to 174, one for each
    // stored line.
    const std::map<std::string, int> expectedFirst = {
        {"e4", 104}, {"d4", 31}, {"c4", 13}, {"c4?", 1}, {"Nf3", 2}, {"Nf3?", 7}, {"g3", 1},
        {"g3?", 4},  {"f4", 2},  {"f4?", 2}, {"Nc3?", 5}, {"b3?", 2}};
    EXPECT_EQ(expectedFirst, st.firstMoves);
}

TEST(BookLinesTest, FirstSecondAndLastLines) {
    EXPECT_STREQ("e4 e5 Nf3 d6 d4 exd4 Nxd4 Nf6 Nc3 Be7 Bf4 O-O Qd2 d5 exd5 Nxd5 Nxd5 Qxd5 Nb5 Qe4+", bookLines[0]);
    EXPECT_STREQ("e4 e5 Nf3 d6? d4 exd4 Qxd4 Nf6 Nc3 Be7 Bg5 Nc6 Bb5 O-O", bookLines[1]);
    EXPECT_STREQ("b3? e6 Bb2 Nf6 e3 c5 Nf3 Be7 d4 O-O Bd3 d5 O-O Nc6", bookLines[173]);
}
