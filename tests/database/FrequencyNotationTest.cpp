/*
 * Checks how ConvDbaseFreq, the older ConvDbaseFreqOld and the helpers AminoAcidFreq,
 * NucleobaseFreq and ValOfDigits turn database frequency notations into hertz. Each case table
 * pairs a notation with the value expected from it. The Notation fixture gives every conversion
 * the same NotationConstants and a temporary error log, so a test can require that good input logs
 * nothing and that each failure adds exactly one line. Enciphered notations made with
 * FreqEncryptText or Freq2Transform must convert as the plain text they encipher.
 */
#include "database/FrequencyNotation.h"

#include <gtest/gtest.h>

#include <string>

#include "cipher/FreqDigits.h"
#include "shell/RunTimeError.h"
#include "support/TempErrorLog.h"

namespace vx {
namespace {

// Multiplies the residue and base masses of the bracket forms; the M form in the cases uses its
// own factor, written out where it is used.
constexpr double kResidue = 2.25234271948856e23; // Hz per u of the letter forms

// One notation and the value it should give; ValOfDigits reuses it with hz as the expected digit
// value.
struct Case {
    std::string notation;
    double hz;
};

class Notation : public ::testing::Test {
protected:
    // Calls ConvDbaseFreq without the PRF argument, which only the failure test passes.
    double Conv(const std::string& notation) { return ConvDbaseFreq(notation, constants, logged.log); }

    NotationConstants constants;
    // Collects what the conversions log; tests read it through Lines() to demand no lines, or
    // exactly one per failure.
    test::TempErrorLog logged;
};

TEST_F(Notation, WorkedValuesOfEveryForm) {
    // Results pinned down here: text that reads as no number gives 0, a comma ends the number so
    // "1,000" gives 1, L with zero or negative length gives 0, lower-case l is not a wavelength,
    // an unknown amino acid or base letter gives -1, an unclosed formula bracket still gives its
    // mass, and a range gives its first notation.
    const Case cases[] = {
        // plain
        {"1000", 1000}, {"  1000  ", 1000}, {"1,000", 1}, {"abc", 0}, {"", 0}, {"    ", 0}, {"-7.5", -7.5},
        // wavelength
        {"L650", 461219166153846.1}, {"L0", 0}, {"L-5", 0}, {"l650", 0},
        // base pairs; "m" wins over "R", other letters change nothing
        {"B1000", 155518226281848}, {"B1001L", 155518226281848}, {"B1,000", 155518226281848},
        {"B1000R", 161853600781306}, {"B1000m", 150677502217234}, {"B1000Rm", 150677502217234},
        {"B1000C", 155518226281848}, {"B0", 0}, {"B1L", 0}, {"B", 0},
        // mass, without a guard
        {"M180.06", 180.06 * 2.2523430883e23}, {"M", 0}, {"M-1", -2.2523430883e23},
        // amino acids
        {"(g)", 75.03202840472 * kResidue}, {"(G)", 75.03202840472 * kResidue},
        {"(-g)", 204.08987763476 * kResidue}, {"(w)", 204.08987763476 * kResidue},
        {"(gly)", 75.03202840472 * kResidue}, {"(z)", -1}, {"(g", 0},
        // nucleobases
        {"{A}", 135.0545 * kResidue}, {"{a}", 135.0545 * kResidue},
        {"{-A}", (317.6087 - 135.0545) * kResidue}, {"{X}", -1}, {"{-X}", -1},
        // formula: the bare mass
        {"[C6H12O6]", 180.06338810418}, {"[]", 0}, {"[H2O)", 18.01056468403},
        // markers: only the first of each is cut
        {"T+1000", 1000}, {"1000T-", 1000}, {"T+B1000", 155518226281848}, {"T-T+L650", 461219166153846.1},
        {"T+T+1000", 0},
        // ranges of the frequency list: the first notation
        {"1000-2000", 1000}, {"L650-L700", 461219166153846.1},
    };
    // The streamed notation names the failing case, quoted so that blanks at its ends show.
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(Conv(c.notation), c.hz) << '"' << c.notation << '"';
    // Every case above, those giving 0 or -1 included, must leave the log empty: these are
    // results, not failures.
    EXPECT_TRUE(logged.Lines().empty());
}

TEST_F(Notation, AnEncipheredValueConvertsAsTheNotationItEnciphers) {
    // Each plain notation is enciphered and must give the same value, also with blanks around the
    // enciphered text.
    for (const std::string plain : {"1000", "L650", "B1000R", "M180.06", "(-g)", "{A}", "T+B1000"}) {
        const std::string tilde = FreqEncryptText(plain);
        ASSERT_EQ(tilde.front(), '~');
        EXPECT_DOUBLE_EQ(Conv(tilde), Conv(plain)) << plain;
        EXPECT_DOUBLE_EQ(Conv("  " + tilde + " "), Conv(plain)) << plain;
    }
    for (const std::string plain : {"1000", "12.5", "650"}) {
        // A grave-accent notation is the backtick, the key "1234", then the transformed text; it
        // must read back as the plain number.
        const std::string grave = "`1234" + Freq2Transform(plain, "1234", false);
        EXPECT_DOUBLE_EQ(Conv(grave), Conv(plain)) << plain;
    }
    // A marker in front keeps the value from being deciphered: what remains reads as no number.
    EXPECT_EQ(Conv("T+" + FreqEncryptText("1000")), 0);
    // Deciphering, and the marker case that stays enciphered, log nothing.
    EXPECT_TRUE(logged.Lines().empty());
}

TEST_F(Notation, AFailureIsLoggedWithItsStageAndGivesZero) {
    // Stands in for the PRF the grave form needs, so that "`12345" fails with this source and
    // description, which the expected log line then reads back.
    const Freq2PrfHex failingPrf = [](const std::string&) -> std::string {
        throw RunTimeError(kUserErrorBase + 2905, "clsFreq2.Mask", "PRF unavailable");
    };
    // stage is the ErrorCode the log line must carry for where the conversion stopped;
    // sourceAndDescription is the error source, a comma and blank, then its description.
    struct Failure {
        std::string notation;
        int stage;
        std::string sourceAndDescription;
    } const failures[] = {
        {" M1E300 ", 10, "ConvDbaseFreq, Overflow"}, // the notation is logged exactly as passed
        {"[", 13, "ConvDbaseFreq, Invalid procedure call or argument"},
        {"[C1E308H1E308]", 13, "FormulaMass, Overflow"},
        {"1E400", 14, "LeadingNumber, Overflow"},
        {"L1E-300", 6, "ConvDbaseFreq, Overflow"},
        {"B" + std::string(400, '9'), 7, "LeadingNumber, Overflow"},
        {"B." + std::string(299, '0') + "1", 8, "ConvDbaseFreq, Overflow"},
        {"`12345", 2, "clsFreq2.Mask, PRF unavailable"},
    };
    for (const auto& f : failures) {
        // The count taken before each case lets the check demand exactly one new line per failure.
        const auto before = logged.Lines().size();
        EXPECT_EQ(ConvDbaseFreq(f.notation, constants, logged.log, failingPrf), 0) << f.notation;
        const auto lines = logged.Lines();
        ASSERT_EQ(lines.size(), before + 1) << f.notation;
        // Only the start of the last line is compared, so text after the description is not
        // checked. For "[" the expected text is "Error in Error in ConvDbaseFreq ErrorCode:
        // 13InputStr: [  ConvDbaseFreq, Invalid procedure call or argument  ".
        const std::string expected = "Error in Error in ConvDbaseFreq ErrorCode: " + std::to_string(f.stage) +
                                     "InputStr: " + f.notation + "  " + f.sourceAndDescription + "  ";
        EXPECT_EQ(lines.back().substr(0, expected.size()), expected);
    }
}

TEST_F(Notation, TheEarlierConverterLacksTheLetterAndWavelengthForms) {
    // ConvDbaseFreqOld gives 0 for the amino acid, nucleobase and wavelength forms, but trims
    // blanks and agrees with the newer converter on the T+, B, M, formula and range forms.
    const Case cases[] = {
        {"(g)", 0}, {"{A}", 0}, {"L650", 0}, {" T+B1001L ", 155518226281848},
        {"M180.06", 180.06 * 2.2523430883e23}, {"[H2O]", 18.01056468403}, {"1000-2000", 1000}, {"", 0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(ConvDbaseFreqOld(c.notation, constants, logged.log), c.hz) << c.notation;
    EXPECT_EQ(ConvDbaseFreqOld("M1E300", constants, logged.log), 0);
    // One line only: the table cases log nothing and the M1E300 overflow logs once.
    EXPECT_EQ(logged.Lines().size(), 1u);
}

TEST(AminoAcidFreq, EveryLetterInBothCasesAndInverted) {
    const NotationConstants constants;
    const struct {
        char letter;
        double mass;
    } residues[] = {
        {'g', 75.03202840472},   {'a', 89.04767846918},   {'s', 105.04259308875}, {'p', 115.06332853364},
        {'v', 117.0789785981},   {'t', 119.05824315321},  {'c', 121.01974964358}, {'i', 131.09462866256},
        {'l', 131.09462866256},  {'n', 132.05349212541},  {'d', 133.03750770832}, {'q', 146.06914218987},
        {'k', 146.10552769922},  {'e', 147.05315777278},  {'m', 149.0510497725},  {'h', 155.0694765425},
        {'f', 165.0789785981},   {'r', 174.11167570808},  {'y', 181.07389321767}, {'w', 204.08987763476},
    };
    for (const auto& r : residues) {
        const std::string lower(1, r.letter), upper(1, static_cast<char>(r.letter - 'a' + 'A'));
        EXPECT_DOUBLE_EQ(AminoAcidFreq(lower, false, constants), r.mass * kResidue) << lower;
        EXPECT_DOUBLE_EQ(AminoAcidFreq(upper, false, constants), r.mass * kResidue) << upper;
        // The inverted value is 279.12190603948 minus the residue mass; it is checked within a
        // thousandth of a unit times kResidue, not exactly as the plain values are.
        EXPECT_NEAR(AminoAcidFreq(lower, true, constants), (279.12190603948 - r.mass) * kResidue, 1e-3 * kResidue)
            << lower;
    }
    // 279.12190603948 - 204.08987763476 = 75.03202840472, the mass of g, so inverted w equals
    // plain g exactly.
    EXPECT_DOUBLE_EQ(AminoAcidFreq("w", true, constants), AminoAcidFreq("g", false, constants));
    // Anything other than one known letter gives -1: an unknown letter, a sign, a digit, empty
    // text, two letters, or a letter after a blank.
    for (const char* other : {"z", "b", "-", "1", "", "ga", " g"})
        EXPECT_EQ(AminoAcidFreq(other, false, constants), -1) << '"' << other << '"';
}

TEST(NucleobaseFreq, TheFiveBasesInBothCasesAndInverted) {
    const NotationConstants constants;
    const struct {
        const char* letter;
        double mass;
    } bases[] = {{"C", 111.0433}, {"t", 126.0429}, {"U", 112.0273}, {"a", 135.0545}, {"G", 151.0494}};
    for (const auto& b : bases) {
        EXPECT_DOUBLE_EQ(NucleobaseFreq(b.letter, false, constants), b.mass * kResidue) << b.letter;
        EXPECT_DOUBLE_EQ(NucleobaseFreq(b.letter, true, constants), (317.6087 - b.mass) * kResidue) << b.letter;
    }
    // Invalid input gives -1 whether or not it is inverted.
    for (const char* other : {"X", "", "CA", "c ", "-"}) {
        EXPECT_EQ(NucleobaseFreq(other, false, constants), -1) << '"' << other << '"';
        EXPECT_EQ(NucleobaseFreq(other, true, constants), -1) << '"' << other << '"';
    }
}

TEST(ValOfDigits, KeepsDigitsAndPointsOnly) {
    // Only digits and points count: "1e5" gives 15, "B-5" loses its sign, "B12.5.3" gives 12.5,
    // and a lone point gives 0.
    const Case cases[] = {
        {"B1,234R", 1234}, {"B12.5.3", 12.5}, {"B-5", 5}, {"B1001L", 1001}, {"1e5", 15},
        {"", 0}, {"abc", 0}, {".", 0}, {"B.5", 0.5},
    };
    for (const auto& c : cases) EXPECT_EQ(ValOfDigits(c.notation), c.hz) << c.notation;
}

} // namespace
} // namespace vx
