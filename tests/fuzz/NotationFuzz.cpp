// Frequency notations to Hz, the converter of today and the earlier one, and the letter and digit
// helpers it uses. A notation gives a number, never an exception (errors are logged and give 0);
// the same text always gives the same value, and so do its "~" token and its FREQ2 token.

#include <array>
#include <cstring>

#include "cipher/FreqDigits.h"
#include "database/FrequencyNotation.h"
#include "FuzzInput.h"
#include "shell/TextHelpers.h"
#include "support/TempErrorLog.h"

using namespace vx;
using namespace vx::fuzz;

namespace {
bool Same(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static test::TempErrorLog env;
    const std::string_view text = AsText(data, size);
    const NotationConstants constants;

    const double hz = ConvDbaseFreq(text, constants, env.log);
    Check(Same(hz, ConvDbaseFreq(text, constants, env.log)), "the value depends only on the text");
    ConvDbaseFreqOld(text, constants, env.log);

    // Enciphered, with start digits and a tweak from the input's length; the converter trims first.
    const std::string_view plain = TrimSpaces(text);
    if (!plain.empty() && plain[0] != kTildeMark && plain[0] != kFreq2Mark) {
        const std::array<int, 4> start{static_cast<int>(size % 10), 3, 0, 9};
        Check(Same(ConvDbaseFreq(FreqTildeEncode(plain, start), constants, env.log), hz), "a \"~\" token's value");
        if (HasDigit(plain)) {
            const std::string tweak = std::to_string(1000 + size % 9000);
            const std::string token = "`" + tweak + Freq2Transform(plain, tweak, false);
            Check(Same(ConvDbaseFreq(token, constants, env.log), hz), "a FREQ2 token's value");
        }
    }
    for (const bool inverted : {false, true}) {
        AminoAcidFreq(text, inverted, constants);
        NucleobaseFreq(text, inverted, constants);
    }
    ValOfDigits(text);
    env.screen = test::ScriptedScreen{};
    std::filesystem::remove(JoinPath(env.folders.DataDir, "Error.log"));
    return 0;
}
