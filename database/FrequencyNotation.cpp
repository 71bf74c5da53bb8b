/*
 * Converts one frequency notation to Hz through a fixed chain. It trims the text, deciphers it,
 * drops the first "T+" and the first "T-", then tests the forms in turn: letter and wavelength
 * forms (only for the current converter), base pairs "B", mass "M", bracketed formula, and finally
 * a plain number. A single stage variable is advanced before each step, and one catch turns any
 * run-time error into a log line that shows the stage and a result of 0. The amino-acid and
 * nucleobase tables feed the two letter forms.
 */
#include "database/FrequencyNotation.h"

#include <array>
#include <cmath>
#include <string>

#include "cipher/FreqDigits.h"
#include "database/FormulaMass.h"
#include "shell/LeadingNumber.h"
#include "shell/RunTimeError.h"
#include "shell/TextHelpers.h"

namespace vx {
namespace {

// The speed of light in nm per second, so "L500" gives 2.99792458e17 / 500 = 5.99584916e14 Hz.
constexpr double kLightNmPerSecond = 2.99792458e17;

// The letter at index n takes the mass at index n, so both strings must keep the same order; "i"
// and "l" share one mass.
constexpr std::string_view kAminoAcidLetters = "gaspvtcilndqkemhfryw";
constexpr std::array<double, 20> kAminoAcidMass{
    75.03202840472,  89.04767846918,  105.04259308875, 115.06332853364, 117.0789785981,
    119.05824315321, 121.01974964358, 131.09462866256, 131.09462866256, 132.05349212541,
    133.03750770832, 146.06914218987, 146.10552769922, 147.05315777278, 149.0510497725,
    155.0694765425,  165.0789785981,  174.11167570808, 181.07389321767, 204.08987763476,
};

struct Nucleobase {
    char letter;
    double mass;
};
// The order only sets the search order in NucleobaseFreq; each letter appears once.
constexpr std::array<Nucleobase, 5> kNucleobases{{
    {'C', 111.0433}, {'T', 126.0429}, {'U', 112.0273}, {'A', 135.0545}, {'G', 151.0494},
}};
// Equals 111.0433 + 126.0429 + 112.0273 + 135.0545 + 151.0494, so the inverted C is 317.6087 −
// 111.0433 = 206.5654.
constexpr double kNucleobaseMassSum = 635.2174;

// The stage that the log line reports when a run-time error stops the conversion.
enum Stage : int {
    // These numbers appear in the log line as the stage reached, so renumbering one changes what
    // the logs report.
    Trimming = 1,
    Decoding = 2,
    CuttingTPlus = 3,
    CuttingTMinus = 4,
    LetterForms = 6,
    Recognising = 61,
    ReadingCount = 7,
    BasePairArithmetic = 8,
    MassForm = 10,
    FormulaForm = 13,
    PlainForm = 14,
};

// Infinity becomes run-time error 6, which the handler in Convert logs before giving 0.
double Checked(double value) {
    if (std::isinf(value)) throw RunTimeError(6, "ConvDbaseFreq", "Overflow");
    return value;
}

// Only the first occurrence is removed, so "T+T+100" keeps one "T+".
void CutFirst(std::string& text, std::string_view marker) {
    const std::size_t at = text.find(marker);
    if (at != std::string::npos) text.erase(at, marker.size());
}

bool Begins(const std::string& text, char c) { return !text.empty() && text.front() == c; }

// The length test of at least 3 rejects "()" and "{}", so EnclosedLetter can always read index 1.
bool Enclosed(const std::string& text, char open, char close) {
    return text.size() >= 3 && text.front() == open && text.back() == close;
}

// The letter of "(x)" or "{x}", or of "(-x)" / "{-x}", which asks for the inverted value.
struct EnclosedLetter {
    // Only the single character after the opening bracket, or after its "-", is taken; anything
    // between it and the closing bracket is not read.
    explicit EnclosedLetter(const std::string& text)
        : inverted(text[1] == '-'), letter(std::string_view(text).substr(inverted ? 2 : 1, 1)) {}
    bool inverted;
    std::string_view letter;
};

double Convert(std::string_view notation, const NotationConstants& k, ErrorLog& log, const Freq2PrfHex& prf,
               bool letterAndWavelengthForms) {
    int stage = Trimming;
    try {
        const std::string_view trimmed = TrimSpaces(notation);
        if (trimmed.empty()) return 0;
        std::string work(trimmed);

        // Deciphering comes first, so markers and form letters hidden in an enciphered value are
        // seen by the steps after it.
        stage = Decoding;
        work = FreqDecryptText(work, prf);
        stage = CuttingTPlus;
        CutFirst(work, "T+");
        stage = CuttingTMinus;
        CutFirst(work, "T-");

        if (letterAndWavelengthForms) {
            stage = LetterForms;
            if (Enclosed(work, '(', ')')) {
                const EnclosedLetter e(work);
                return AminoAcidFreq(e.letter, e.inverted, k);
            }
            if (Enclosed(work, '{', '}')) {
                const EnclosedLetter e(work);
                return NucleobaseFreq(e.letter, e.inverted, k);
            }
            if (Begins(work, 'L')) {
                const double nm = LeadingNumber(std::string_view(work).substr(1));
                return nm <= 0 ? 0 : Checked(kLightNmPerSecond / nm);
            }
        }

        stage = Recognising;
        if (Begins(work, 'B')) {
            // An "L" anywhere lowers the count by one. For the factor, "m" is preferred to "R", so
            // "B1000L" gives 1.55518226281848e17 / 999.
            const bool countTooHigh = work.find('L') != std::string::npos;
            const double factor = work.find('m') != std::string::npos   ? k.BasePairFactorLowerM
                                  : work.find('R') != std::string::npos ? k.BasePairFactorR
                                                                        : k.BasePairFactor;
            stage = ReadingCount;
            double count = ValOfDigits(work);
            if (countTooHigh) count -= 1;
            stage = BasePairArithmetic;
            // A count of 0 or less, for example "B" alone or "B1L", gives 0 rather than dividing
            // by it.
            return count <= 0 ? 0 : Checked(factor / count);
        }
        if (Begins(work, 'M')) {
            stage = MassForm;
            // "M100" gives 100 × 2.2523430883e23 = 2.2523430883e25 Hz.
            return Checked(LeadingNumber(std::string_view(work).substr(1)) * k.HzPerMassUnit);
        }

        stage = FormulaForm;
        if (Begins(work, '[')) {
            // The last character goes whatever it is; a lone "[" leaves nothing to cut out.
            if (work.size() < 2) throw RunTimeError(5, "ConvDbaseFreq", "Invalid procedure call or argument");
            // An overflow raised by FormulaMass is caught below and logged under stage 13.
            return FormulaMass(std::string_view(work).substr(1, work.size() - 2));
        }

        stage = PlainForm;
        return LeadingNumber(work);
    } catch (const RunTimeError& e) {
        // The log shows the notation as passed in, before trimming or deciphering.
        log.LogError("Error in ConvDbaseFreq ErrorCode: " + std::to_string(stage) + "InputStr: " + std::string(notation),
                     e.Source(), e.Description());
        return 0;
    }
}

} // namespace

double ConvDbaseFreq(std::string_view notation, const NotationConstants& constants, ErrorLog& log,
                     const Freq2PrfHex& prf) {
    return Convert(notation, constants, log, prf, true);
}

double ConvDbaseFreqOld(std::string_view notation, const NotationConstants& constants, ErrorLog& log,
                        const Freq2PrfHex& prf) {
    return Convert(notation, constants, log, prf, false);
}

// The letter may be either case. An inverted "g" comes out, up to rounding, at the mass of "w",
// and an inverted "w" at that of "g".
double AminoAcidFreq(std::string_view letter, bool inverted, const NotationConstants& constants) {
    if (letter.size() != 1) return -1;
    const std::size_t at = kAminoAcidLetters.find(LowerAnsiChar(letter[0]));
    if (at == std::string_view::npos) return -1;
    const double mass = kAminoAcidMass[at];
    // Mirrored between the lightest (g) and the heaviest (w) residue, in this order of operations.
    const double value = inverted ? (kAminoAcidMass.back() + kAminoAcidMass.front()) - mass : mass;
    return value * constants.ResidueHzPerMassUnit;
}

double NucleobaseFreq(std::string_view letter, bool inverted, const NotationConstants& constants) {
    if (letter.size() != 1) return -1;
    const char upper = UpperAnsiChar(letter[0]);
    // The letter is uppercased first, and the first matching row is used.
    for (const Nucleobase& base : kNucleobases) {
        if (base.letter != upper) continue;
        const double value = inverted ? kNucleobaseMassSum / 4 * 2 - base.mass : base.mass;
        return value * constants.ResidueHzPerMassUnit;
    }
    return -1;
}

double ValOfDigits(std::string_view text) {
    std::string digits;
    for (const char c : text)
        if ((c >= '0' && c <= '9') || c == '.') digits += c;
    return LeadingNumber(digits);
}

} // namespace vx
