#include "database/FormulaMass.h"

#include <gtest/gtest.h>

#include "support/ErrorCapture.h"

namespace vx {
namespace {

struct MassCase {
    const char* formula;
    double mass;
};

TEST(FormulaMass, WorkedValues) {
    const MassCase cases[] = {
        {"C6H12O6", 180.06338810418}, // H, then C, then O, in table order
        {"H2O", 18.01056468403},
        {"NaCl", 57.958621964},
        {"CO", 27.99491461957}, // carbon and oxygen, not cobalt
        {"Co", 58.93319429},
        {"CH3CH2OH", 31.01838971626}, // only the first C and the first H count
        {"C2H5OH", 45.03403978072},
        {"Ca(OH)2", 56.9653305148}, // the group's multiplier belongs to no symbol
        {"C0", 12.0},               // counts below 1 become 1
        {"C-2", 12.0},
        {"C0.5", 12.0},             // a fraction below 1 too
        {"C1.5", 18.0},
        {"c6h6", 0},
        {"", 0},
        {"Cle", 34.968852682 + 131.9041550856}, // "Cl" blanked to "XX", which forms "Xe" with the "e"
        {"Np", 14.00307400443},                 // no row for Np: its N counts, once
        {"Tc", 0},
    };
    for (const auto& c : cases) EXPECT_NEAR(FormulaMass(c.formula), c.mass, 1e-9) << c.formula;
}

// The table holds the mass of each element's most abundant isotope, so a formula weighs its
// monoisotopic mass, as chemistry databases list it (not the average molecular weight).
TEST(FormulaMass, MonoisotopicMassesOfCommonMolecules) {
    const MassCase cases[] = {
        {"H2O", 18.010564683},   {"C6H12O6", 180.06338810}, {"CO2", 43.989829239},
        {"NH3", 17.026549100},   {"CH4", 16.031300128},     {"H2SO4", 97.967379714},
        {"C9H8O4", 180.04225873}, {"C8H10N4O2", 194.08037557},
        {"C6H6", 78.046950192},  {"KCl", 73.932559169},
    };
    for (const auto& c : cases) EXPECT_NEAR(FormulaMass(c.formula), c.mass, 2e-6) << c.formula;
}

TEST(FormulaMass, ASumBeyondTheRangeOfADoubleIsAnOverflow) {
    for (const char* formula : {"C1E308H1E308", "C1E400"}) {
        const auto error = test::CaptureError([&] { FormulaMass(formula); });
        ASSERT_TRUE(error) << formula;
        EXPECT_EQ(error->Number(), 6) << formula;
        EXPECT_EQ(error->Description(), "Overflow") << formula;
    }
}

} // namespace
} // namespace vx
