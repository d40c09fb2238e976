// The seeded generator that produced the engine's Zobrist key table
// (src/chess/zobristKeys.cpp). Kept here so the table can be regenerated and
// checked against its source.
#pragma once

#include <cstdint>

namespace zobristgen {

inline constexpr std::uint64_t SEED = 0x5645'4c54'5249'4e31ULL;  // "VELTRIN1"
inline constexpr int KEY_COUNT = 959;

// SplitMix64: one 64-bit state, advanced by the golden-ratio constant and
// mixed by two multiply-xorshift rounds.
inline std::uint64_t next(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

}  // namespace zobristgen
