// Static evaluation: the score of a position for the side to move, from
// material, piece-square tables blended by game phase, mobility, pawn
// structure, king safety, threats and end-game knowledge.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "chess/bitBoard.h"
#include "chess/position.h"
#include "chess/tableAllocator.h"
#include "eval/endgameBitbases.h"
#include "eval/pieceSquareTables.h"

class Evaluate {
public:
    // One cached pawn structure, keyed by Position::pawnHash.
    struct PawnScoreEntry {
        U64 key;                          // ~0 marks an empty slot
        int structureScore;               // doubled, islands, isolated, backward; white minus black
        std::int16_t whitePassedBonus;    // before scaling by the opponent's material
        std::int16_t blackPassedBonus;
        U64 whitePassedPawns;
        U64 blackPassedPawns;
    };

    // One cached king shelter, keyed by the pawns and both king squares.
    struct KingShelterEntry {
        U64 key;    // ~0 marks an empty slot
        int score;  // white's shelter value minus black's
    };

    static constexpr int PAWN_TABLE_SIZE = 65536;
    static constexpr int KING_SHELTER_TABLE_SIZE = 32768;

    // Process-wide caches, sized and marked empty by buildTables, replaced
    // slot by slot on a miss, never cleared afterwards. No lock: one thread
    // evaluates at a time.
    static std::vector<PawnScoreEntry, TableAllocator<PawnScoreEntry>> pawnScoreTable;
    static std::vector<KingShelterEntry, TableAllocator<KingShelterEntry>> kingShelterTable;

    // Scores of recently evaluated positions, keyed by Position::hash (which
    // covers everything the evaluation reads). A slot holds the key's upper
    // 48 bits and the score as 16 bits; its index is the key's lower 14 bits,
    // so a hit matches 62 of the key's 64 bits. The search meets the same
    // positions again and again (every iteration revisits its quiescence
    // leaves), and a hit saves a whole evaluation. Scores outside 16 bits are
    // not kept. 128 KB: a larger table gains more hits than it saves, as its
    // reads start missing the processor's caches.
    static constexpr int SCORE_CACHE_SIZE = 16384;
    static constexpr U64 EMPTY_SCORE_SLOT = 0x8000;  // score bits no kept score has
    static std::vector<U64, TableAllocator<U64>> scoreCache;
    // Starts loading the score slot of a position with this key ahead of
    // its evaluation.
    static void prefetchScore(U64 key) { __builtin_prefetch(&scoreCache[key & (SCORE_CACHE_SIZE - 1)]); }

    // Castling weight by a side's castling situation (rights and occupied
    // back-rank squares between king and rooks), built at start-up.
    static int castleFactor[256];

    // Piece-square tables (stored in black's orientation) and the tables by
    // piece code that Position sums.
    static constexpr const int (&kingPstMG)[64] = PieceSquareTables::kingPstMG;
    static constexpr const int (&kingPstEG)[64] = PieceSquareTables::kingPstEG;
    static constexpr const int (&queenPst)[64] = PieceSquareTables::queenPst;
    static constexpr const int (&rookPst)[64] = PieceSquareTables::rookPst;
    static constexpr const int (&bishopPstMG)[64] = PieceSquareTables::bishopPstMG;
    static constexpr const int (&bishopPstEG)[64] = PieceSquareTables::bishopPstEG;
    static constexpr const int (&knightPstMG)[64] = PieceSquareTables::knightPstMG;
    static constexpr const int (&knightPstEG)[64] = PieceSquareTables::knightPstEG;
    static constexpr const int (&pawnPstMG)[64] = PieceSquareTables::pawnPstMG;
    static constexpr const int (&pawnPstEG)[64] = PieceSquareTables::pawnPstEG;
    static constexpr const int* (&pstMG)[PIECE_COUNT] = PieceSquareTables::pstMG;
    static constexpr const int* (&pstEG)[PIECE_COUNT] = PieceSquareTables::pstEG;

    // Won/not-won bit tables of the two recognised pawn end-games.
    static constexpr const unsigned char (&kingPawnVsKingBitbase)[EndgameBitbases::BYTES] =
        EndgameBitbases::kingPawnVsKing;
    static constexpr const unsigned char (&rookVsPawnBitbase)[EndgameBitbases::BYTES] = EndgameBitbases::rookVsPawn;

    // Mobility bonuses by the number of reachable squares.
    static constexpr std::array<int, 28> queenMobilityScore = {
        -5, -4, -3, -2, -1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 9,
        10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10};
    static constexpr std::array<int, 15> rookMobilityScore = {
        -10, -7, -4, -1, 2, 5, 7, 9, 11, 12, 13, 14, 14, 14, 14};
    static constexpr std::array<int, 14> bishopMobilityScore = {
        -15, -10, -6, -2, 2, 6, 10, 13, 16, 18, 20, 22, 23, 24};
    // Passed-pawn bonus by rank counted from the pawn's own side.
    static constexpr std::array<int, 8> passedPawnBonus = {-1, 24, 26, 30, 36, 55, 100, -1};
    // Below this much non-pawn material of the opponent a passed pawn's bonus
    // grows, up to double at none; the king-distance terms start one below it.
    static constexpr int PASSED_SCALE_MATERIAL = 1837;

    static constexpr std::array<U64, 8> fileMask = {
        0x0101010101010101ULL, 0x0202020202020202ULL, 0x0404040404040404ULL, 0x0808080808080808ULL,
        0x1010101010101010ULL, 0x2020202020202020ULL, 0x4040404040404040ULL, 0x8080808080808080ULL};
    // 8-bit set of the files holding a square of b.
    static int fileSet(U64 b) {
        b |= b >> 8;
        b |= b >> 16;
        b |= b >> 32;
        return static_cast<int>(b & 0xff);
    }
    // Number of squares in an 8-bit set (a set of files, or one rank).
    static constexpr std::array<int, 256> squaresIn8 = [] {
        std::array<int, 256> t{};
        for (int b = 1; b < 256; b++)
            t[b] = t[b >> 1] + (b & 1);
        return t;
    }();
    static constexpr U64 DARK_SQUARES = 0xAA55AA55AA55AA55ULL;   // the colour of a1
    static constexpr U64 LIGHT_SQUARES = 0x55AA55AA55AA55AAULL;

    // King-move distance between a and b, indexed like BitBoard::lineDirection.
    static constexpr std::array<signed char, 239> kingDistanceTable = [] {
        std::array<signed char, 239> t{};
        for (int dr = -7; dr <= 7; dr++) {
            for (int df = -7; df <= 7; df++) {
                const int r = dr < 0 ? -dr : dr, f = df < 0 ? -df : df;
                t[119 + 16 * dr + df] = static_cast<signed char>(r > f ? r : f);
            }
        }
        return t;
    }();
    static int kingDistance(int a, int b) {
        return kingDistanceTable[119 + (16 * rankOf(b) + fileOf(b)) - (16 * rankOf(a) + fileOf(a))];
    }

    // 7 - |7 - file - rank|: 0 in the a1 and h8 corners, 7 on the a8-h1 diagonal.
    static constexpr std::array<int, 64> bishopCornerDistance = [] {
        std::array<int, 64> t{};
        for (int sq = 0; sq < 64; sq++) {
            int d = 7 - fileOf(sq) - rankOf(sq);
            t[sq] = 7 - (d < 0 ? -d : d);
        }
        return t;
    }();

    // Scratch state of one call, zero when made; nothing outside
    // evaluatePosition reads it.
    U64 whiteKingZone = 0;
    U64 blackKingZone = 0;
    int attacksOnWhiteKing = 0;   // weighted black queen, rook and bishop attacks into the zone
    int attacksOnBlackKing = 0;
    U64 whiteAttacks = 0;         // union of white queen, rook, bishop and knight attacks
    U64 blackAttacks = 0;
    U64 whitePawnAttacks = 0;
    U64 blackPawnAttacks = 0;

    // Score of pos for the side to move (positive is good for it). Both
    // kings must be on the board. May replace one slot in each cache.
    int evaluatePosition(const Position& pos) {
        U64& slot = scoreCache[pos.hash & (SCORE_CACHE_SIZE - 1)];
        // The slots a miss reads start loading while the score slot is read.
        __builtin_prefetch(&pawnScoreTable[pos.pawnHash & (PAWN_TABLE_SIZE - 1)]);
        __builtin_prefetch(&kingShelterTable[kingShelterKey(pos) & (KING_SHELTER_TABLE_SIZE - 1)]);
        if (((slot ^ pos.hash) >> 16) == 0 && (slot & 0xffff) != EMPTY_SCORE_SLOT)
            return static_cast<std::int16_t>(slot & 0xffff);
        const int score = computeScore(pos);
        if (score >= -32767 && score <= 32767)
            slot = (pos.hash & ~U64(0xffff)) | static_cast<std::uint16_t>(score);
        return score;
    }

    // Start-up: white piece-square copies, pawn cache, castle factors,
    // king-shelter cache, in that order; then the score cache.
    static void buildTables();

    // End-game scorers; pawn squares lie on ranks 2 to 7.
    // King and queen against king and pawn, the pawn moving towards rank 1;
    // from the queen side's view. queenSquare is not used.
    static int queenVsPawnScore(int queenKing, int queenSquare, int pawnKing, int pawnSquare);
    // King and rook against king and pawn, the pawn moving towards rank 1;
    // from the rook side's view.
    static int rookVsPawnScore(int rookKing, int pawnKing, int pawnSquare, bool rookSideToMove);
    // King and pawn against king, the pawn moving towards rank 8; from the
    // pawn side's view.
    static int kingPawnVsKingScore(int pawnKing, int loneKing, int pawnSquare, bool pawnSideToMove);

private:
    // The unit tests check the single steps through this peer.
    friend struct EvaluateTestAccess;

    // Total material (both sides, kings excluded) up to which the end-game
    // rules apply.
    static constexpr int ENDGAME_MATERIAL = 3558;

    // Material figures of one call.
    struct Material {
        int mw, mb;  // whole material, king excluded
        int pw, pb;  // pawn material
        int nw, nb;  // non-pawn material

        static Material of(const Position& pos) {
            const int mw = pos.whiteMaterial, mb = pos.blackMaterial;
            const int pw = pos.whitePawnMaterial, pb = pos.blackPawnMaterial;
            return Material{mw, mb, pw, pb, mw - pw, mb - pb};
        }
    };

    // The evaluation proper, without the score cache.
    int computeScore(const Position& pos);
    void setUpScratch(const Position& pos);
    // Sets the piece steps read for every piece, from the scratch state:
    // the squares that count for each side's mobility (neither its own men
    // nor attacked by an enemy pawn) and the king zones.
    struct MobilitySets {
        U64 whiteArea, blackArea;
        U64 whiteZone, blackZone;
    };
    MobilitySets mobilitySets(const Position& pos) const;
    int pieceSquareAndQueens(const Position& pos, const Material& m);
    // Defined below the class: pawnTerms, castlingTerm and kingSafety run
    // on every evaluation and mostly hit their caches, so their bodies are
    // kept where computeScore can expand them in place; the cache misses and
    // the rarer end-game parts stay out of line. computeScore looks the
    // caches up first and passes the entries on.
    int pawnTerms(const Position& pos, const Material& m, const PawnScoreEntry& e) const;
    static int materialTrade(const Material& m);
    static int castlingTerm(const Position& pos, const Material& m);
    int rookTerms(const Position& pos);
    int bishopTerms(const Position& pos, const Material& m, int scoreSoFar);
    // One colour's share of the piece steps, from that colour's view; each
    // adds the pieces' attacks to the colour's attack set and their hits on
    // the enemy king zone to the colour's counter. Piece is the white code.
    template <bool White, int Piece>
    int sliderMobility(const Position& pos, U64 occupied, const MobilitySets& sets);
    template <bool White>
    int rookSide(const Position& pos, U64 occupied, const MobilitySets& sets);
    void knightAttackSets(const Position& pos);
    // Squares attacked by the knights of a set, all at once: no loop whose
    // length (the number of knights) the branch predictor would have to guess.
    static U64 knightAttackSet(U64 knights);
    int threatTerm(const Position& pos) const;
    int kingSafety(const Position& pos, const Material& m, int shelter) const;
    static int endGameScore(const Position& pos, const Material& m, int score);

    // The shelter cache key: the pawns and both king squares.
    static U64 kingShelterKey(const Position& pos) {
        return pos.pawnHash ^ Position::pieceKeys[WHITE_KING][pos.whiteKingSquare] ^
               Position::pieceKeys[BLACK_KING][pos.blackKingSquare];
    }
    const PawnScoreEntry& pawnEntry(const Position& pos) const;
    static void computePawnEntry(U64 wp, U64 bp, U64 wPawnAtk, U64 bPawnAtk, PawnScoreEntry& e);
    static int kingShelter(const Position& pos);
    static int computeKingShelter(const Position& pos);
    static void buildCastleFactor();

    static constexpr int SHUT_IN_ROOK_PENALTY = 90;

    // Scaled passed-pawn bonus: counts once while the opponent keeps more than
    // PASSED_SCALE_MATERIAL of pieces, twice when it has none.
    static int scaledPassedBonus(int bonus, int opponentPieces) {
        if (opponentPieces > PASSED_SCALE_MATERIAL)
            return bonus;
        return 2 * bonus + (-bonus * opponentPieces) / PASSED_SCALE_MATERIAL;
    }
    // The passed pawns against the defending king and the pawn race, for a
    // side whose opponent is below PASSED_SCALE_MATERIAL.
    static int passedPawnKingTerms(const Position& pos, const Material& m, const PawnScoreEntry& e);
    // The two corner squares beside a king on b/c or f/g of its first rank,
    // as a set of first-rank files; 0 on every other square. Indexed by the
    // king square seen from its own side (black's mirrored by ^ 56).
    static constexpr std::array<unsigned char, 64> shutInCorner = [] {
        std::array<unsigned char, 64> t{};
        t[1] = t[2] = 0x03;
        t[5] = t[6] = 0xc0;
        return t;
    }();
    static bool rookShutIn(int ownKingSq, int firstRankRooks, U64 pawns);
};

inline const Evaluate::PawnScoreEntry& Evaluate::pawnEntry(const Position& pos) const {
    const U64 key = pos.pawnHash;
    PawnScoreEntry& e = pawnScoreTable[key & (PAWN_TABLE_SIZE - 1)];
    if (e.key != key) {
        computePawnEntry(pos.pieceBits[WHITE_PAWN], pos.pieceBits[BLACK_PAWN], whitePawnAttacks,
                         blackPawnAttacks, e);
        e.key = key;
    }
    return e;
}

inline int Evaluate::pawnTerms(const Position& pos, const Material& m, const PawnScoreEntry& e) const {
    int score = scaledPassedBonus(e.whitePassedBonus, m.nb) - scaledPassedBonus(e.blackPassedBonus, m.nw);
    score += e.structureScore;
    // The king terms need a side short of pieces and passed pawns. The
    // material test comes first: it changes less often along a line.
    if ((m.nb < PASSED_SCALE_MATERIAL || m.nw < PASSED_SCALE_MATERIAL) &&
        (e.whitePassedPawns | e.blackPassedPawns))
        score += passedPawnKingTerms(pos, m, e);
    return score;
}

// Both sides are weighted by black's non-pawn material.
inline int Evaluate::castlingTerm(const Position& pos, const Material& m) {
    const int rights = pos.castleRights;
    if (rights == 0)
        return 0;
    int w;
    if (m.nb > 3200) {
        w = 29;
    } else {
        if (m.nb <= 592)
            return 0;
        w = (40 * m.nb - 23720) / 2607 - 11;
        if (w <= 0)
            return 0;
    }
    const U64 occupied = pos.whiteBits | pos.blackBits;
    const int whiteIndex = static_cast<int>(occupied & 0x6e) + ((rights & CASTLE_WHITE_LONG) ? 1 : 0) +
                           ((rights & CASTLE_WHITE_SHORT) ? 0x80 : 0);
    const int blackIndex = static_cast<int>((occupied >> 56) & 0x6e) + ((rights & CASTLE_BLACK_LONG) ? 1 : 0) +
                           ((rights & CASTLE_BLACK_SHORT) ? 0x80 : 0);
    return ((w * castleFactor[whiteIndex]) >> 10) - ((w * castleFactor[blackIndex]) >> 10);
}

// A king on f/g (or b/c) of its back rank with a rook in the corner beside
// it and both pawns in front of them still on their files. ownKingSq is
// seen from the side's own first rank, firstRankRooks are the side's rooks
// on that rank as a set of files. The rook test comes first: it is almost
// always false, so the branch on it is well predicted.
inline bool Evaluate::rookShutIn(int ownKingSq, int firstRankRooks, U64 pawns) {
    const int corner = shutInCorner[ownKingSq];
    return (firstRankRooks & corner) != 0 && (fileSet(pawns) & corner) == corner;
}

// The shelter score of both kings from the shelter cache, filled on a miss.
inline int Evaluate::kingShelter(const Position& pos) {
    const U64 key = kingShelterKey(pos);
    KingShelterEntry& e = kingShelterTable[key & (KING_SHELTER_TABLE_SIZE - 1)];
    if (e.key != key) {
        e.score = computeKingShelter(pos);
        e.key = key;
    }
    return e.score;
}

// Run only while the average non-pawn material is above 978; fades in
// linearly up to 3970. shelter is kingShelter(pos).
inline int Evaluate::kingSafety(const Position& pos, const Material& m, int shelter) const {
    const int wk = pos.whiteKingSquare, bk = pos.blackKingSquare;
    int k = shelter;
    if (rookShutIn(wk, static_cast<int>(pos.pieceBits[WHITE_ROOK] & 0xff), pos.pieceBits[WHITE_PAWN]))
        k -= SHUT_IN_ROOK_PENALTY;
    if (rookShutIn(bk ^ 56, static_cast<int>(pos.pieceBits[BLACK_ROOK] >> 56), pos.pieceBits[BLACK_PAWN]))
        k += SHUT_IN_ROOK_PENALTY;
    k += 4 * (attacksOnBlackKing - attacksOnWhiteKing);
    const int average = (m.nw + m.nb) / 2;
    return average > 3970 ? k : (average - 978) * k / 2992;
}
