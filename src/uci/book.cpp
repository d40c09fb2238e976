/*
 * Builds an opening book from text lines and draws weighted random moves from it. encodeLines
 * turns the lines into two-byte codes, and replayCodes plays these through to count moves under
 * the hash of the position they are played in. prepare does this on the first query, after
 * initStatics has created the map and the generator. pickMove then draws one move by weight, while
 * movesFor hands out the whole list.
 */
#include "uci/book.h"

#include <cmath>
#include <iomanip>
#include <iostream>
#include <limits>
#include <sstream>
#include <string>

#include "chess/textio.h"
#include "chess/util.h"
#include "uci/bookLines.h"

constinit std::optional<Book::BookMap> Book::bookMap;
// -1 means not loaded yet; from 0 up it is the number of distinct position and move pairs, and
// prepare returns at once.
constinit int Book::numBookMoves = -1;
constinit std::optional<std::mt19937_64> Book::rndGen;

namespace {

// Book promotion code by promotion piece code - 2 (white queen .. black knight):
// queen 1, rook 2, bishop 3, knight 4; pawn and king codes give 0.
constexpr int bookPromotionCodes[10] = {1, 2, 3, 4, 0, 0, 1, 2, 3, 4};

// Lies above the 15 bits of squares and promotion, so adding it can't disturb them: the largest
// unmarked code is 63 + 64 * 63 + 4096 * 4 = 20479.
constexpr int MARK_BIT = 1 << 15;

// A move from square 12 to square 28 gives 12 + 64 * 28 = 1804, stored as the bytes 7 and 12.
int encodeMove(const Move& m, int mark) {
    int promo = 0;
    if (m.promotion >= WHITE_QUEEN && m.promotion <= BLACK_KNIGHT)
        promo = bookPromotionCodes[m.promotion - WHITE_QUEEN];
    return m.from + 64 * m.to + 4096 * promo + mark;
}

// The code doesn't hold the promoting side, so whiteToMove must be that of the position before the
// move. The mask 7 drops the mark bit.
Move decodeMove(int code, bool whiteToMove) {
    const int promo = (code >> 12) & 7;
    int promotion = EMPTY;
    if (promo >= 1 && promo <= 4)
        promotion = (whiteToMove ? WHITE_QUEEN : BLACK_QUEEN) + promo - 1;
    return Move(code & 63, (code >> 6) & 63, promotion, 0);
}

void appendCode(std::vector<std::uint8_t>& codes, int code) {
    codes.push_back(static_cast<std::uint8_t>(code >> 8));
    codes.push_back(static_cast<std::uint8_t>(code & 0xff));
}

Position startPosition() { return TextIO::parseFen(startFen); }

}  // namespace

void Book::initStatics() {
    bookMap.emplace();
    rndGen.emplace(seedRandomFromClock());
}

// Grows with the 3/4 power of the count: 1 gives 101 and 16 gives 2 * 4 * 100 + 1 = 801, so a move
// seen 16 times as often is drawn about 8 times as often. The added 1 keeps the weight positive.
int Book::entryWeight(const BookEntry& e) {
    const double c = e.count;
    return static_cast<int>(std::sqrt(std::sqrt(c)) * std::sqrt(c) * 100 + 1);
}

// lines must end with a null pointer. Each move is parsed in the position reached by the ones
// before it, so the line is played out along the way.
std::vector<std::uint8_t> Book::encodeLines(const char* const* lines) {
    std::vector<std::uint8_t> codes;
    for (int i = 0; lines[i] != nullptr; i++) {
        Position pos = startPosition();
        std::vector<std::string> words;
        splitWords(lines[i], words);
        for (std::string word : words) {
            int mark = 0;
            if (!word.empty() && word.back() == '?') {
                word.pop_back();
                mark = MARK_BIT;
            }
            const Move move = TextIO::parseMove(pos, word);
            if (move.isEmpty()) {
                std::cout << "Book parse error, line:" << i << std::endl;
                VELTRIN_ASSERT(false);
                break;  // without assertions: the line ends here
            }
            appendCode(codes, encodeMove(move, mark));
            UndoInfo undo;
            pos.makeMove(move, undo);
        }
        // Zero ends a line, as no real move goes from square 0 to square 0. A line cut short by a
        // parse error gets it too, so the next one starts afresh.
        appendCode(codes, 0);
    }
    return codes;
}

int Book::replayCodes(const std::vector<std::uint8_t>& codes, BookMap& map) {
    int added = 0;
    Position pos = startPosition();
    for (size_t i = 0; i + 1 < codes.size(); i += 2) {
        const int code = 256 * codes[i] + codes[i + 1];
        if (code == 0) {
            pos = startPosition();
            continue;
        }
        const Move move = decodeMove(code, pos.whiteToMove);
        // A marked move isn't entered as a candidate but is still played below, so the moves after
        // it are filed under the right positions.
        if ((code & MARK_BIT) == 0) {
            std::vector<BookEntry>& entries = map[pos.hash];
            bool found = false;
            for (BookEntry& e : entries) {
                if (e.move == move) {
                    e.count++;
                    found = true;
                    break;
                }
            }
            if (!found) {
                entries.push_back(BookEntry{move, 1});
                added++;
            }
        }
        UndoInfo undo;
        pos.makeMove(move, undo);
    }
    return added;
}

void Book::prepare() {
    if (numBookMoves >= 0)
        return;
    const std::int64_t t0 = currentTimeMs();
    bookMap->clear();
    // Replaces the seed given by initStatics, so draws depend on the time of loading.
    rndGen->seed(static_cast<std::uint64_t>(currentTimeMs()));
    numBookMoves = 0;
    {
        const std::vector<std::uint8_t> codes = encodeLines(bookLines);
        numBookMoves = replayCodes(codes, *bookMap);
    }  // the code buffer is released here
    if (reportLoad) {
        std::ostringstream os;
        os << "Book moves:" << numBookMoves << " (parse time:" << std::fixed << std::setprecision(3)
           << (currentTimeMs() - t0) * 0.001 << ")\n";
        std::cout << os.str() << std::flush;
    }
}

// n must not be 0. Values from limit up are redrawn to keep the draw even: if the generator's
// maximum were 15 and n 6, scaling would be 2 and limit 12, leaving two values for each result
// from 0 to 5.
std::uint64_t Book::drawBelow(std::mt19937_64& gen, std::uint64_t n) {
    const std::uint64_t scaling = std::numeric_limits<std::uint64_t>::max() / n;
    const std::uint64_t limit = scaling * n;
    std::uint64_t x;
    do {
        x = gen();
    } while (x >= limit);
    return x / scaling;
}

// Walks the running sum of weights until it passes r. For weights 101 and 801, r = 100 gives index
// 0 and r = 101 gives index 1; an r not below the total gives -1.
int Book::chooseIndex(const std::vector<BookEntry>& entries, std::uint64_t r) {
    std::uint64_t total = 0;
    for (size_t i = 0; i < entries.size(); i++) {
        total += static_cast<std::uint64_t>(entryWeight(entries[i]));
        if (total > r)
            return static_cast<int>(i);
    }
    return -1;
}

Move Book::pickMove(const Position& pos) {
    prepare();
    const auto it = bookMap->find(pos.hash);
    if (it == bookMap->end())
        return Move();
    const std::vector<BookEntry>& entries = it->second;

    // A hash collision can bring entries that are not moves of this position.
    Position work = pos;
    int sum = 0;
    for (const BookEntry& e : entries) {
        // One illegal entry rejects the whole list, not just that move.
        if (!MoveGen::isLegal(work, e.move))
            return Move();
        // The sum uses the same weights as chooseIndex, so a draw below it always lands on an
        // entry.
        sum += entryWeight(e);
    }
    if (sum <= 0)
        return Move();

    const int index = chooseIndex(entries, drawBelow(*rndGen, static_cast<std::uint64_t>(sum)));
    VELTRIN_ASSERT(index >= 0);
    if (index < 0)
        return Move();
    Move m = entries[index].move;
    m.score = 0;
    return m;
}

// Returns a copy in order of first appearance, without the legality test of pickMove.
std::vector<BookEntry> Book::movesFor(const Position& pos) {
    prepare();
    const auto it = bookMap->find(pos.hash);
    if (it == bookMap->end())
        return {};
    return it->second;
}
