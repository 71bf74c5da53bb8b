#pragma once
// The five constants of the frequency notations. The databases were computed with exactly these
// doubles, so each is pinned to its IEEE 754 bit pattern: a literal that drifted by one unit in
// the last place would shift every converted frequency.

#include <bit>
#include <cstdint>

namespace vx {

inline constexpr double kHzPerMassUnit = 2.2523430883e23;        // mass form "M"
inline constexpr double kBasePairFactor = 1.55518226281848e17;   // base pairs, neither "R" nor "m"
inline constexpr double kBasePairFactorR = 1.61853600781306e17;  // base pairs with "R"
inline constexpr double kBasePairFactorLowerM = 1.50677502217234e17; // base pairs with "m"
inline constexpr double kResidueHzPerMassUnit = 2.25234271948856e23; // amino-acid and nucleobase letters

static_assert(std::bit_cast<std::uint64_t>(kHzPerMassUnit) == 0x44C7D8FCF8F52FADULL);
static_assert(std::bit_cast<std::uint64_t>(kBasePairFactor) == 0x4381441805CD06E6ULL);
static_assert(std::bit_cast<std::uint64_t>(kBasePairFactorR) == 0x4381F827F0618044ULL);
static_assert(std::bit_cast<std::uint64_t>(kBasePairFactorLowerM) == 0x4380BA831E9A6932ULL);
static_assert(std::bit_cast<std::uint64_t>(kResidueHzPerMassUnit) == 0x44C7D8FCB771956DULL);

// The constants as the state carries them.
struct NotationConstants {
    double HzPerMassUnit = kHzPerMassUnit;
    double BasePairFactor = kBasePairFactor;
    double BasePairFactorR = kBasePairFactorR;
    double BasePairFactorLowerM = kBasePairFactorLowerM;
    double ResidueHzPerMassUnit = kResidueHzPerMassUnit;
};

} // namespace vx
