// Retrograde analysis of small end-games: for every placement of the two
// kings and up to two more men, and either side to move, whether white can
// force mate. Captures and promotions lead into other end-games, which are
// solved first and read as known results; the king-and-pawn table and the
// rook-against-pawn table are both built on this.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <initializer_list>
#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "kpkMoveRules.h"

namespace bitbasegen {

// The men besides the two kings, as piece codes in ascending order.
struct Material {
    int count = 0;
    std::array<int, 2> extras{EMPTY, EMPTY};

    Material() = default;
    Material(std::initializer_list<int> codes) {
        for (int c : codes)
            if (count < 2)
                extras[count++] = c;
        order();
    }
    void order() {
        if (count == 2 && extras[0] > extras[1])
            std::swap(extras[0], extras[1]);
    }
    int key() const { return count * 169 + extras[0] * 13 + extras[1]; }
    bool whiteHasMen() const {
        for (int i = 0; i < count; i++)
            if (isWhitePiece(extras[i]))
                return true;
        return false;
    }
};

// Results of one end-game. A placement packs the men's squares six bits
// each, man 0 lowest; an entry adds the side to move.
class WinTable {
public:
    explicit WinTable(const Material& m)
        : material_(m), placements_(std::uint32_t(1) << (6 * (2 + m.count))),
          won_(2 * placements_ / 64), legal_(2 * placements_ / 64) {}

    const Material& material() const { return material_; }
    std::uint32_t placements() const { return placements_; }

    static std::uint32_t placementOf(const Men& m) {
        std::uint32_t p = 0;
        for (int i = m.count - 1; i >= 0; i--)
            p = p * 64 + std::uint32_t(m.square[i]);
        return p;
    }
    Men menOf(std::uint32_t placement) const {
        Men m;
        m.count = 2 + material_.count;
        for (int i = 2; i < m.count; i++)
            m.code[i] = material_.extras[i - 2];
        for (int i = 0; i < m.count; i++, placement >>= 6)
            m.square[i] = int(placement & 63);
        return m;
    }

    std::uint32_t entry(std::uint32_t placement, bool whiteToMove) const {
        return placement + (whiteToMove ? 0 : placements_);
    }
    bool won(std::uint32_t placement, bool whiteToMove) const { return test(won_, entry(placement, whiteToMove)); }
    bool legal(std::uint32_t placement, bool whiteToMove) const { return test(legal_, entry(placement, whiteToMove)); }
    bool hasDepths() const { return !depth_.empty(); }
    // For a won entry: plies to mate or to a capture or promotion that
    // leaves a won position of another end-game (0 for mate).
    int depth(std::uint32_t placement, bool whiteToMove) const { return depth_[entry(placement, whiteToMove)]; }

private:
    friend class Retrograde;
    static bool test(const std::vector<std::uint64_t>& bits, std::uint32_t e) { return (bits[e >> 6] >> (e & 63)) & 1; }
    static void set(std::vector<std::uint64_t>& bits, std::uint32_t e) { bits[e >> 6] |= std::uint64_t(1) << (e & 63); }

    Material material_;
    std::uint32_t placements_;
    std::vector<std::uint64_t> won_;
    std::vector<std::uint64_t> legal_;
    std::vector<std::uint8_t> depth_;
};

struct RetrogradeOptions {
    bool keepDepths = false;  // keep the per-entry depths (for checking)
    unsigned threads = 0;     // for the first pass over a table; 0: every hardware thread
    bool report = false;      // one line per solved end-game on stderr
};

class Retrograde {
public:
    explicit Retrograde(const RetrogradeOptions& options = {})
        : keepDepths_(options.keepDepths), report_(options.report),
          threads_(options.threads ? options.threads
                                   : std::max(1u, std::min(16u, std::thread::hardware_concurrency()))) {}

    // The solved table of the material, solving it (and every end-game its
    // captures and promotions reach) on first use.
    const WinTable& solve(const Material& m) {
        auto it = tables_.find(m.key());
        if (it != tables_.end())
            return *it->second;
        for (const Material& next : successors(m))
            if (next.whiteHasMen())
                solve(next);
        auto table = std::make_unique<WinTable>(m);
        const auto start = std::chrono::steady_clock::now();
        build(*table);
        if (report_)
            std::fprintf(stderr, "solved %s in %.2f s\n", materialName(m).c_str(),
                         std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        return *tables_.emplace(m.key(), std::move(table)).first->second;
    }

    const WinTable* find(const Material& m) const {
        auto it = tables_.find(m.key());
        return it == tables_.end() ? nullptr : it->second.get();
    }

    // Whether white wins a legal placement of an already solved end-game
    // (men in any order after the two kings). A white king alone never wins.
    bool whiteWins(const Men& men, bool whiteToMove) const {
        Men m = men;
        if (m.count == 4 && m.code[2] > m.code[3]) {
            std::swap(m.code[2], m.code[3]);
            std::swap(m.square[2], m.square[3]);
        }
        Material mat;
        mat.count = m.count - 2;
        for (int i = 2; i < m.count; i++)
            mat.extras[i - 2] = m.code[i];
        if (!mat.whiteHasMen())
            return false;
        const WinTable* t = find(mat);
        if (!t)
            throw std::logic_error("end-game not solved before use");
        return t->won(WinTable::placementOf(m), whiteToMove);
    }

    // "KRKP" style name: white men first.
    static std::string materialName(const Material& m) {
        static const char letters[] = " KQRBNPKQRBNP";
        std::string s = "K";
        for (int i = 0; i < m.count; i++)
            if (isWhitePiece(m.extras[i]))
                s += letters[m.extras[i]];
        s += "K";
        for (int i = 0; i < m.count; i++)
            if (isBlackPiece(m.extras[i]))
                s += letters[m.extras[i]];
        return s;
    }

private:
    // The end-games one capture or one promotion away.
    static std::vector<Material> successors(const Material& m) {
        std::vector<Material> out;
        for (int i = 0; i < m.count; i++) {
            Material less;
            for (int j = 0; j < m.count; j++)
                if (j != i)
                    less.extras[less.count++] = m.extras[j];
            out.push_back(less);
            if (pieceType(m.extras[i]) == 6) {
                for (int type = 2; type <= 5; type++) {
                    Material promoted = m;
                    promoted.extras[i] = makePiece(type, isWhitePiece(m.extras[i]));
                    promoted.order();
                    out.push_back(promoted);
                }
            }
        }
        return out;
    }

    static constexpr int MAX_DEPTH = 254;

    // First pass over the placements [begin, end): legality, the won moves
    // out of the table, mates and stalemates, and for black to move the
    // number of moves not yet known to lose. Ranges are multiples of 64, so
    // every thread writes whole words of the bit vectors.
    void firstPass(WinTable& t, std::vector<std::uint8_t>& state, std::uint32_t begin, std::uint32_t end,
                   std::vector<std::uint32_t>& mates, std::vector<std::uint32_t>& oneAway) const {
        for (std::uint32_t p = begin; p < end; p++) {
            const Men m = t.menOf(p);
            if (isLegal(m, true)) {
                const std::uint32_t e = t.entry(p, true);
                WinTable::set(t.legal_, e);
                state[e] = 1;
                bool won = false;
                forEachLegalMove(m, true, [&](const Men& after, bool stays) {
                    won = !stays && whiteWins(after, false);
                    return !won;
                });
                if (won) {
                    WinTable::set(t.won_, e);
                    state[e] = 1;
                    oneAway.push_back(e);
                }
            }
            if (isLegal(m, false)) {
                const std::uint32_t e = t.entry(p, false);
                WinTable::set(t.legal_, e);
                int moves = 0, open = 0;
                forEachLegalMove(m, false, [&](const Men& after, bool stays) {
                    moves++;
                    if (stays || !whiteWins(after, true))
                        open++;
                    return true;
                });
                if (moves == 0 && inCheck(m, false)) {
                    WinTable::set(t.won_, e);
                    state[e] = 0;
                    mates.push_back(e);
                } else if (moves > 0 && open == 0) {
                    WinTable::set(t.won_, e);
                    state[e] = 1;
                    oneAway.push_back(e);
                } else {
                    state[e] = std::uint8_t(open);  // 0 for stalemate
                }
            }
        }
    }

    void build(WinTable& t) const {
        const std::uint32_t n = t.placements();
        // Before an entry is won: 1 for a legal white-to-move entry, the
        // open move count for black to move. Once won: its depth.
        std::vector<std::uint8_t> state(2 * std::size_t(n), 0);

        const unsigned parts = std::min<unsigned>(threads_, n / 64);
        std::vector<std::vector<std::uint32_t>> mates(parts), oneAway(parts);
        std::vector<std::thread> workers;
        for (unsigned i = 0; i < parts; i++) {
            const std::uint32_t begin = std::uint32_t(std::uint64_t(n / 64) * i / parts * 64);
            const std::uint32_t end = std::uint32_t(std::uint64_t(n / 64) * (i + 1) / parts * 64);
            workers.emplace_back([&, i, begin, end] { firstPass(t, state, begin, end, mates[i], oneAway[i]); });
        }
        for (auto& w : workers)
            w.join();

        // Breadth first from depth 0, so depths never decrease along the queue.
        std::vector<std::uint32_t> queue;
        for (auto& v : mates)
            queue.insert(queue.end(), v.begin(), v.end());
        for (auto& v : oneAway)
            queue.insert(queue.end(), v.begin(), v.end());

        for (std::size_t head = 0; head < queue.size(); head++) {
            const std::uint32_t e = queue[head];
            const bool whiteToMove = e < n;
            const std::uint32_t p = whiteToMove ? e : e - n;
            const int next = state[e] + 1;
            if (next > MAX_DEPTH)
                throw std::runtime_error("retrograde depth beyond 254 plies");
            const Men m = t.menOf(p);
            // The side that just moved is the one not to move now.
            forEachUnmove(m, !whiteToMove, [&](int man, int from) {
                const std::uint32_t before = p + (std::uint32_t(from - m.square[man]) << (6 * man));
                const std::uint32_t b = t.entry(before, !whiteToMove);
                if (WinTable::test(t.won_, b) || !WinTable::test(t.legal_, b))
                    return;
                // White needs one winning move; black loses once every open
                // move leads to a white win.
                if (whiteToMove && --state[b] != 0)
                    return;
                WinTable::set(t.won_, b);
                state[b] = std::uint8_t(next);
                queue.push_back(b);
            });
        }
        if (keepDepths_)
            t.depth_ = std::move(state);
    }

    bool keepDepths_;
    bool report_;
    unsigned threads_;
    std::map<int, std::unique_ptr<WinTable>> tables_;
};

}  // namespace bitbasegen
