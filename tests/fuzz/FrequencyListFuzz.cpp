// The frequency-list scanner over run-list strings made of the input (pieces between NUL bytes,
// the first being the duration box text), and the duration box check. The list has one line per
// counted entry; the duration box ends within 3 to 65535 seconds in steps of 3, or empty.

#include <cmath>

#include "database/FrequencyList.h"
#include "FuzzInput.h"
#include "shell/LeadingNumber.h"
#include "support/TempErrorLog.h"

using namespace vx;
using namespace vx::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static test::TempErrorLog env;
    const auto pieces = Pieces(AsText(data, size));
    std::vector<std::string> selected{""};
    for (std::size_t i = 1; i < pieces.size(); ++i) selected.emplace_back(pieces[i]);

    FrequencyList list;
    int entries = -1;
    FillList5List7(selected, pieces[0], list, entries, env.screen, env.log);
    Check(entries == static_cast<int>(list.Lines.size()), "one line per entry");

    const std::string duration = CheckDurationText(pieces[0], env.log);
    if (!duration.empty()) {
        const double seconds = LeadingNumber(duration);
        Check(seconds >= 3 && seconds <= 65535 && std::fmod(seconds, 3) == 0, "duration within range, steps of 3");
    }
    env.screen = test::ScriptedScreen{};
    std::filesystem::remove(JoinPath(env.folders.DataDir, "Error.log"));
    return 0;
}
