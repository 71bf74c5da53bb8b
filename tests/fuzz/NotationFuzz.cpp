// Frequency notations to Hz, the converter of today and the earlier one, and the letter and digit
// helpers it uses. A notation gives a number, never an exception (errors are logged and give 0);
// the same text always gives the same value.

#include <cstring>

#include "database/FrequencyNotation.h"
#include "FuzzInput.h"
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
    for (const bool inverted : {false, true}) {
        AminoAcidFreq(text, inverted, constants);
        NucleobaseFreq(text, inverted, constants);
    }
    ValOfDigits(text);
    env.screen = test::ScriptedScreen{};
    std::filesystem::remove(JoinPath(env.folders.DataDir, "Error.log"));
    return 0;
}
