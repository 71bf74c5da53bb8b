// Frequency notations to Hz, the converter of today and the earlier one, and the letter and digit
// helpers it uses. A notation gives a number, never an exception (errors are logged and give 0);
// the same text always gives the same value, and so do its "~" token and its FREQ2 token. The value
// becomes a generator code of the form the command set allows, and the text as a duration a dwell
// of 3 to 65535 seconds or an Overflow.

#include <array>
#include <cstring>

#include "cipher/FreqDigits.h"
#include "database/FrequencyNotation.h"
#include "generator/FrequencyCode.h"
#include "generator/Transfer.h"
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

    for (const double low : {0.0, 20000.0}) {
        const std::string code = EncodeFrequency(ShiftByOctaves(hz, low, 2000000.0));
        const std::size_t digits = code.size() - (code[0] == '-' ? 1 : 0);
        Check(digits >= 2 && digits <= 9 && code.find_first_not_of("0123456789", code.size() - digits) == std::string::npos,
              "a code is 1 to 8 mantissa digits and an exponent digit");
    }
    std::int32_t dwell = 0;
    if (!Raises([&] { dwell = DwellTime(text, static_cast<std::int32_t>(size % 1001), size % 2 == 0); }))
        Check(dwell >= 3 && dwell <= 65535, "a dwell of 3 to 65535 seconds");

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
    Raises([&] { ValOfDigits(text); }); // an overflow is its caller's to log
    env.screen = test::ScriptedScreen{};
    std::filesystem::remove(JoinPath(env.folders.DataDir, "Error.log"));
    return 0;
}
