// The frame of the evaluation (term order, side-to-move view), material and
// piece-square terms, queen, rook, bishop and knight activity, the
// material-trade and threat terms, and the start-up table building.
// Pawn structure, king safety and end-game rules live in their own files.
#include "eval/evaluate.h"

#include <cstdint>

constinit std::vector<Evaluate::PawnScoreEntry, TableAllocator<Evaluate::PawnScoreEntry>> Evaluate::pawnScoreTable;
constinit std::vector<Evaluate::KingShelterEntry, TableAllocator<Evaluate::KingShelterEntry>> Evaluate::kingShelterTable;
constinit std::vector<U64, TableAllocator<U64>> Evaluate::scoreCache;

namespace {

// Phase bounds of the piece-square blend: kings and pawns by the opponent's
// non-pawn material, knights by the opponent's whole material.
constexpr int KING_PAWN_PHASE_LO = 593, KING_PAWN_PHASE_HI = 3200;
constexpr int KNIGHT_PHASE_LO = 1121, KNIGHT_PHASE_HI = 3752;

constexpr U64 RANK_2 = 0x000000000000ff00ULL;
constexpr U64 RANK_7 = 0x00ff000000000000ULL;

// Interpolates a middle-game and an end-game sum by a material figure x.
int blend(int mg, int eg, int x, int lo, int hi) {
    if (x > hi)
        return mg;
    if (x < lo)
        return eg;
    return eg + (x - lo) * (mg - eg) / (hi - lo);
}

int blendPst(const Position& pos, int piece, int x, int lo, int hi) {
    return blend(pos.pstSumMG[piece], pos.pstSumEG[piece], x, lo, hi);
}

// Rooks gain from their squares only while the opponent has pawns to attack:
// by sixths, in full from six pawns on (most positions, which skip the
// division; pawns / 92 < 6 exactly when the material is below 6 * 92).
int rookSquareShare(int pstSum, int opponentPawnMaterial) {
    if (opponentPawnMaterial >= 6 * 92)
        return pstSum;
    return pstSum * (opponentPawnMaterial / 92) / 6;
}

// Value of a set of attacked pieces, growing faster than linearly so that
// several threats weigh more than their sum.
int threatValue(const Position& pos, U64 targets) {
    if (targets == 0)
        return 0;
    // 64-bit so that boards with dozens of promoted pieces cannot overflow.
    std::int64_t v = 0;
    for (U64 t = targets; t; t &= t - 1)
        v += pieceValue[pos.board[BitBoard::firstSquare(t)]];
    return static_cast<int>(v + v * v / 1244);
}

// Number of squares of a king zone that an attack set reaches. Most pieces
// reach none, so the count of an empty set is skipped.
int zoneHits(U64 attacks, U64 zone) {
    const U64 hits = attacks & zone;
    return hits ? BitBoard::bitCount(hits) : 0;
}

}  // namespace

// Flattened: the steps defined in this file are expanded in place, which
// saves their calls and lets values they share stay in registers.
[[gnu::flatten]] int Evaluate::computeScore(const Position& pos) {
    const Material m = Material::of(pos);

    // The order of the steps matters: the bishops read the score so far, the
    // threats read the attack sets of the piece steps, the king safety reads
    // their king-attack counters and the end-game rules the whole score.
    // (The pawn and shelter slots were prefetched by evaluatePosition.)
    setUpScratch(pos);
    // The cache look-ups come first: a miss calls out of line, and with
    // little else live yet the steps after them keep their values in
    // registers.
    const PawnScoreEntry& pawns = pawnEntry(pos);
    const bool withKingSafety = (m.nw + m.nb) / 2 > 978;
    const int shelter = withKingSafety ? kingShelter(pos) : 0;
    int score = pieceSquareAndQueens(pos, m);
    score += pawnTerms(pos, m, pawns);
    score += materialTrade(m);
    score += castlingTerm(pos, m);
    score += rookTerms(pos);
    score += bishopTerms(pos, m, score);
    knightAttackSets(pos);
    score += threatTerm(pos);
    if (withKingSafety)
        score += kingSafety(pos, m, shelter);
    if (m.mw + m.mb <= ENDGAME_MATERIAL)  // most positions: skip the call
        score = endGameScore(pos, m, score);
    return pos.whiteToMove ? score : -score;
}

void Evaluate::setUpScratch(const Position& pos) {
    const U64 wKingAtk = BitBoard::kingAttacks[pos.whiteKingSquare];
    const U64 bKingAtk = BitBoard::kingAttacks[pos.blackKingSquare];
    whiteKingZone = wKingAtk | (wKingAtk << 8);
    blackKingZone = bKingAtk | (bKingAtk >> 8);
    attacksOnWhiteKing = 0;
    attacksOnBlackKing = 0;
    whiteAttacks = 0;
    blackAttacks = 0;
    const U64 wp = pos.pieceBits[WHITE_PAWN];
    const U64 bp = pos.pieceBits[BLACK_PAWN];
    whitePawnAttacks = ((wp & BitBoard::MASK_NOT_H) << 9) | ((wp & BitBoard::MASK_NOT_A) << 7);
    blackPawnAttacks = ((bp & BitBoard::MASK_NOT_A) >> 9) | ((bp & BitBoard::MASK_NOT_H) >> 7);
}

// A copy in a local: the piece loops store to the attack sets, which would
// otherwise make the compiler read these sets again for every piece.
Evaluate::MobilitySets Evaluate::mobilitySets(const Position& pos) const {
    return MobilitySets{~(pos.whiteBits | blackPawnAttacks), ~(pos.blackBits | whitePawnAttacks), whiteKingZone,
                        blackKingZone};
}

int Evaluate::pieceSquareAndQueens(const Position& pos, const Material& m) {
    int score = 0;
    score += blendPst(pos, WHITE_KING, m.nb, KING_PAWN_PHASE_LO, KING_PAWN_PHASE_HI);
    score += blendPst(pos, WHITE_PAWN, m.nb, KING_PAWN_PHASE_LO, KING_PAWN_PHASE_HI);
    score -= blendPst(pos, BLACK_KING, m.nw, KING_PAWN_PHASE_LO, KING_PAWN_PHASE_HI);
    score -= blendPst(pos, BLACK_PAWN, m.nw, KING_PAWN_PHASE_LO, KING_PAWN_PHASE_HI);
    score += blendPst(pos, WHITE_KNIGHT, m.mb, KNIGHT_PHASE_LO, KNIGHT_PHASE_HI);
    score -= blendPst(pos, BLACK_KNIGHT, m.mw, KNIGHT_PHASE_LO, KNIGHT_PHASE_HI);
    score += pos.pstSumMG[WHITE_BISHOP] + pos.pstSumMG[WHITE_QUEEN];
    score -= pos.pstSumMG[BLACK_BISHOP] + pos.pstSumMG[BLACK_QUEEN];
    score += rookSquareShare(pos.pstSumMG[WHITE_ROOK], m.pb);
    score -= rookSquareShare(pos.pstSumMG[BLACK_ROOK], m.pw);
    score += m.mw - m.mb;

    const U64 occupied = pos.whiteBits | pos.blackBits;
    const MobilitySets sets = mobilitySets(pos);
    score += sliderMobility<true, WHITE_QUEEN>(pos, occupied, sets);
    score -= sliderMobility<false, WHITE_QUEEN>(pos, occupied, sets);
    return score;
}

// The side ahead in material is marked down when it has few pawns left, and
// gains as the other side's material shrinks. From the leader's view, with
// t = 30 * |D| / 100: -t + t * pawns / 552 while it has six pawns or fewer,
// plus t - t * behind / 3970 while the other side has 3970 or less. Clamping
// each figure to its bound makes its term 0 beyond the bound, so one formula
// covers every case without a branch (the leader and the bounds change often
// along the search), and the leader is picked by masks. Division truncates
// toward zero, so the quotients can be taken unsigned and the sign put last.
int Evaluate::materialTrade(const Material& m) {
    const int d = m.mw - m.mb;
    const int blackLeads = d >> 31;  // all ones when black leads, else 0
    const int whiteLeads = ~blackLeads;  // level material counts here: t is 0
    const unsigned t = 30u * static_cast<unsigned>((d ^ blackLeads) - blackLeads) / 100u;
    const unsigned leaderPawns = static_cast<unsigned>((m.pw & whiteLeads) | (m.pb & blackLeads));
    const unsigned behindMaterial = static_cast<unsigned>((m.mb & whiteLeads) | (m.mw & blackLeads));
    const int pawnsTerm = static_cast<int>(t * (leaderPawns < 552u ? leaderPawns : 552u) / 552u);
    const int behindTerm = static_cast<int>(t * (behindMaterial < 3970u ? behindMaterial : 3970u) / 3970u);
    return ((pawnsTerm - behindTerm) ^ blackLeads) - blackLeads;
}

// Queens, rooks or bishops of one colour: their attack sets counted
// against the colour's mobility area and the enemy king zone (queens twice).
template <bool White, int Piece>
int Evaluate::sliderMobility(const Position& pos, U64 occupied, const MobilitySets& sets) {
    constexpr int code = White ? Piece : Piece + (BLACK_KING - WHITE_KING);
    constexpr int zoneWeight = Piece == WHITE_QUEEN ? 2 : 1;
    U64& attacks = White ? whiteAttacks : blackAttacks;
    int& enemyKingHits = White ? attacksOnBlackKing : attacksOnWhiteKing;
    const U64 area = White ? sets.whiteArea : sets.blackArea;
    const U64 enemyZone = White ? sets.blackZone : sets.whiteZone;
    int score = 0;
    for (U64 p = pos.pieceBits[code]; p; p &= p - 1) {
        const int sq = BitBoard::firstSquare(p);
        U64 atk;
        if constexpr (Piece == WHITE_QUEEN)
            atk = BitBoard::rookAttacks(sq, occupied) | BitBoard::bishopAttacks(sq, occupied);
        else if constexpr (Piece == WHITE_ROOK)
            atk = BitBoard::rookAttacks(sq, occupied);
        else
            atk = BitBoard::bishopAttacks(sq, occupied);
        attacks |= atk;
        const int reach = BitBoard::bitCount(atk & area);
        if constexpr (Piece == WHITE_QUEEN)
            score += queenMobilityScore[reach];
        else if constexpr (Piece == WHITE_ROOK)
            score += rookMobilityScore[reach];
        else
            score += bishopMobilityScore[reach];
        enemyKingHits += zoneWeight * zoneHits(atk, enemyZone);
    }
    return score;
}

// One colour's rooks: open and half-open files, mobility, and two rooks
// on the seventh rank with the enemy king on the eighth. The mobility is
// written out here, not taken from sliderMobility: a second loop over the
// rooks for the files cost evaluation speed.
template <bool White>
int Evaluate::rookSide(const Position& pos, U64 occupied, const MobilitySets& sets) {
    const U64 ownPawns = pos.pieceBits[White ? WHITE_PAWN : BLACK_PAWN];
    const U64 enemyPawns = pos.pieceBits[White ? BLACK_PAWN : WHITE_PAWN];
    const U64 rooks = pos.pieceBits[White ? WHITE_ROOK : BLACK_ROOK];
    U64& attacks = White ? whiteAttacks : blackAttacks;
    int& enemyKingHits = White ? attacksOnBlackKing : attacksOnWhiteKing;
    const U64 area = White ? sets.whiteArea : sets.blackArea;
    const U64 enemyZone = White ? sets.blackZone : sets.whiteZone;
    int score = 0;
    for (U64 r = rooks; r; r &= r - 1) {
        const int sq = BitBoard::firstSquare(r);
        const U64 file = fileMask[fileOf(sq)];
        if ((ownPawns & file) == 0)
            score += (enemyPawns & file) == 0 ? 25 : 12;
        const U64 atk = BitBoard::rookAttacks(sq, occupied);
        attacks |= atk;
        score += rookMobilityScore[BitBoard::bitCount(atk & area)];
        enemyKingHits += zoneHits(atk, enemyZone);
    }
    const int enemyKingRank = rankOf(White ? pos.blackKingSquare : pos.whiteKingSquare);
    if (BitBoard::moreThanOne(rooks & (White ? RANK_7 : RANK_2)) && enemyKingRank == (White ? 7 : 0))
        score += 30;
    return score;
}

int Evaluate::rookTerms(const Position& pos) {
    const U64 occupied = pos.whiteBits | pos.blackBits;
    const MobilitySets sets = mobilitySets(pos);
    return rookSide<true>(pos, occupied, sets) - rookSide<false>(pos, occupied, sets);
}

// Mobility, the bishop pair, opposite-coloured bishops (which halve the
// score so far with little material left) and bishops trapped by pawns.
// scoreSoFar is the running score after the rook step.
int Evaluate::bishopTerms(const Position& pos, const Material& m, int scoreSoFar) {
    int g = 0;
    const U64 occupied = pos.whiteBits | pos.blackBits;
    const MobilitySets sets = mobilitySets(pos);
    const U64 wb = pos.pieceBits[WHITE_BISHOP], bb = pos.pieceBits[BLACK_BISHOP];
    g += sliderMobility<true, WHITE_BISHOP>(pos, occupied, sets);
    g -= sliderMobility<false, WHITE_BISHOP>(pos, occupied, sets);

    const int whiteColours = ((wb & DARK_SQUARES) != 0) + ((wb & LIGHT_SQUARES) != 0);
    const int blackColours = ((bb & DARK_SQUARES) != 0) + ((bb & LIGHT_SQUARES) != 0);
    if (whiteColours == 2) {
        g += 52 - 3 * (m.pw / 92);
        if (blackColours == 2)
            g -= 52 - 3 * (m.pb / 92);
    } else if (blackColours == 2) {
        g -= 52 - 3 * (m.pb / 92);
    } else if (whiteColours == 1 && blackColours == 1 &&
               ((wb & DARK_SQUARES) != 0) != ((bb & DARK_SQUARES) != 0) && m.nw == m.nb) {
        const int total = m.nw + m.nb;
        if (total <= 4444) {
            int h = (scoreSoFar + g) / 2;
            if (total >= 770)
                h = h + (-h * (total - 770)) / 3674;
            g -= h;
        }
    }

    constexpr U64 TRAP_SQUARES = (1ULL << A2) | (1ULL << H2) | (1ULL << A7) | (1ULL << H7);
    if ((wb | bb) & TRAP_SQUARES) {
        const int* board = pos.board;
        if (board[A7] == WHITE_BISHOP && board[B6] == BLACK_PAWN && board[C7] == BLACK_PAWN)
            g -= 138;
        if (board[H7] == WHITE_BISHOP && board[G6] == BLACK_PAWN && board[F7] == BLACK_PAWN)
            g -= pos.pieceBits[WHITE_QUEEN] ? 92 : 138;
        if (board[A2] == BLACK_BISHOP && board[B3] == WHITE_PAWN && board[C2] == WHITE_PAWN)
            g += 138;
        if (board[H2] == BLACK_BISHOP && board[G3] == WHITE_PAWN && board[F2] == WHITE_PAWN)
            g += pos.pieceBits[BLACK_QUEEN] ? 92 : 138;
    }
    return g;
}

// Shifted copies of the set, one or two files aside (the masks drop what
// would wrap round to the other edge), then two ranks or one rank up and down.
U64 Evaluate::knightAttackSet(U64 knights) {
    const U64 west1 = (knights >> 1) & BitBoard::MASK_NOT_H, east1 = (knights << 1) & BitBoard::MASK_NOT_A;
    const U64 west2 = (knights >> 2) & 0x3f3f3f3f3f3f3f3fULL, east2 = (knights << 2) & 0xfcfcfcfcfcfcfcfcULL;
    const U64 oneFile = west1 | east1, twoFiles = west2 | east2;
    return (oneFile << 16) | (oneFile >> 16) | (twoFiles << 8) | (twoFiles >> 8);
}

void Evaluate::knightAttackSets(const Position& pos) {
    whiteAttacks |= knightAttackSet(pos.pieceBits[WHITE_KNIGHT]);
    blackAttacks |= knightAttackSet(pos.pieceBits[BLACK_KNIGHT]);
}

// Pieces attacked by pawns, and pieces other than pawns attacked by pieces.
int Evaluate::threatTerm(const Position& pos) const {
    // Queens, rooks, bishops and knights: the colour's men less pawns and king.
    const U64 blackPieces = pos.blackBits & ~(pos.pieceBits[BLACK_PAWN] | pos.pieceBits[BLACK_KING]);
    const U64 whitePieces = pos.whiteBits & ~(pos.pieceBits[WHITE_PAWN] | pos.pieceBits[WHITE_KING]);
    const U64 whiteTargets = (whitePawnAttacks | (whiteAttacks & blackPieces)) &
                             pos.blackBits & ~pos.pieceBits[BLACK_KING];
    const U64 blackTargets = (blackPawnAttacks | (blackAttacks & whitePieces)) &
                             pos.whiteBits & ~pos.pieceBits[WHITE_KING];
    return (threatValue(pos, whiteTargets) - threatValue(pos, blackTargets)) / 64;
}

void Evaluate::buildTables() {
    PieceSquareTables::build();
    pawnScoreTable.assign(PAWN_TABLE_SIZE, PawnScoreEntry{~0ULL, 0, 0, 0, 0, 0});
    buildCastleFactor();
    kingShelterTable.assign(KING_SHELTER_TABLE_SIZE, KingShelterEntry{~0ULL, 0});
    scoreCache.assign(SCORE_CACHE_SIZE, EMPTY_SCORE_SLOT);
}
