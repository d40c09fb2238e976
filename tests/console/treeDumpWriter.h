// Test-side writer of search-tree dumps: the records a search would write
// when it enters and leaves nodes, with or without the forward pointers, and
// a plain alpha-beta over the engine's move generator that records its tree.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "chess/moveGen.h"
#include "chess/position.h"
#include "chess/textio.h"

namespace testing_support {

class TreeDumpWriter {
public:
    explicit TreeDumpWriter(const std::string& rootFen) : fen(rootFen) {}

    // Appends an enter record (its leave index still -1); returns its index.
    int enter(int parent, const Move& move, int alpha, int beta, int ply, int depth) {
        const int index = static_cast<int>(entries.size());
        Entry e{};
        put(e, 0, 4, -1);
        put(e, 4, 4, parent);
        put(e, 8, 2, move.from | move.to << 6 | move.promotion << 12);
        put(e, 10, 2, alpha);
        put(e, 12, 2, beta);
        put(e, 14, 1, ply);
        put(e, 15, 1, depth);
        entries.push_back(e);
        leaveOf.push_back(-1);
        return index;
    }

    // Appends the leave record of the node entered at enterIndex.
    void leave(int enterIndex, int score, int scoreType, int evaluation, U64 key) {
        Entry e{};
        put(e, 0, 4, enterIndex);
        put(e, 4, 2, score);
        put(e, 6, 2, scoreType);
        put(e, 8, 2, evaluation);
        put(e, 10, 6, key);
        leaveOf[enterIndex] = static_cast<int>(entries.size());
        entries.push_back(e);
        leaveOf.push_back(-1);
    }

    int size() const { return static_cast<int>(entries.size()); }

    // Overwrites n bytes of entry i, big-endian, in every file that bytes()
    // gives, after its forward pointers (for damaged dumps).
    void patch(int i, int offset, int n, std::int64_t value) { patches.push_back({i, offset, n, value}); }

    // The file: header, then the first `count` entries (all when -1), with
    // the forward pointers of the nodes left within them when withPointers.
    std::string bytes(bool withPointers, int count = -1) const {
        if (count < 0)
            count = size();
        std::string out(128, '\0');
        out[0] = static_cast<char>(fen.size());
        out.replace(1, fen.size(), fen);
        out[127] = static_cast<char>(withPointers ? 0x80 : 0);
        for (int i = 0; i < count; i++) {
            Entry e = entries[i];
            if (withPointers && leaveOf[i] >= 0 && leaveOf[i] < count)
                put(e, 0, 4, leaveOf[i]);
            for (const Patch& p : patches)
                if (p.entry == i)
                    put(e, p.offset, p.n, p.value);
            out.append(reinterpret_cast<const char*>(e.data()), e.size());
        }
        return out;
    }

    // Searches the root position to the depth with a fail-soft alpha-beta on
    // a material and pawn-advance score, recording every node but the root.
    void search(int depth) {
        Position pos = TextIO::parseFen(fen);
        searchNode(pos, -1, -32000, 32000, 0, depth);
    }

private:
    using Entry = std::vector<unsigned char>;
    struct Patch {
        int entry, offset, n;
        std::int64_t value;
    };

    static void put(Entry& e, int offset, int n, std::int64_t value) {
        if (e.empty())
            e.assign(16, 0);
        for (int k = 0; k < n; k++)
            e[offset + k] = static_cast<unsigned char>(static_cast<std::uint64_t>(value) >> (8 * (n - 1 - k)));
    }

    static int evaluate(const Position& pos) {
        int score = pos.whiteMaterial - pos.blackMaterial;
        for (int sq = 0; sq < 64; sq++) {
            if (pos.board[sq] == WHITE_PAWN)
                score += 8 * rankOf(sq);
            else if (pos.board[sq] == BLACK_PAWN)
                score -= 8 * (7 - rankOf(sq));
        }
        return pos.whiteToMove ? score : -score;
    }

    // Scores the node of pos, whose enter record is `self` (-1: the root).
    int searchNode(Position& pos, int self, int alpha, int beta, int ply, int depth) {
        MoveGen::MoveList legal = MoveGen::legalMoves(pos);
        if (depth == 0 || legal.size == 0)
            return legal.size == 0 && MoveGen::isInCheck(pos) ? ply - 31999 : evaluate(pos);
        int best = -32000;
        for (int k = 0; k < legal.size && best < beta; k++) {
            const Move& m = legal.moves[k];
            const int childAlpha = -beta, childBeta = -(best > alpha ? best : alpha);
            const int child = enter(self, m, childAlpha, childBeta, ply + 1, depth - 1);
            UndoInfo undo;
            pos.makeMove(m, undo);
            const int score = searchNode(pos, child, childAlpha, childBeta, ply + 1, depth - 1);
            const int type = score <= childAlpha ? 2 : score >= childBeta ? 1 : 0;
            leave(child, score, type, evaluate(pos), pos.searchKey() & ((U64(1) << 48) - 1));
            pos.unmakeMove(m, undo);
            if (-score > best)
                best = -score;
        }
        return best;
    }

    std::string fen;
    std::vector<Entry> entries;
    std::vector<int> leaveOf;  // by entry index: the leave record of an enter record
    std::vector<Patch> patches;
};

inline void writeFile(const std::string& name, const std::string& bytes) {
    std::ofstream out(name, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace testing_support
