// The leading-number value of any text: a finite number, or the run-time error Overflow. Blanks,
// tabs and line feeds anywhere in the text change nothing.

#include <cmath>
#include <cstring>

#include "FuzzInput.h"
#include "shell/LeadingNumber.h"

using namespace vx;
using namespace vx::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = AsText(data, size);
    double value = 0;
    bool overflow = false;
    try {
        value = LeadingNumber(text);
    } catch (const RunTimeError& e) {
        Check(e.Number() == 6, "only Overflow is raised");
        overflow = true;
    }
    if (!overflow) Check(std::isfinite(value), "a value is finite");

    std::string spaced;
    for (const char c : text) {
        spaced += c;
        spaced += c == '&' ? "" : " \t\n"; // "&H" and "&O" are read as one
    }
    double again = 0;
    const bool overflowAgain = Raises([&] { again = LeadingNumber(spaced); });
    Check(overflowAgain == overflow && (overflow || std::memcmp(&again, &value, sizeof value) == 0),
          "blanks change nothing");
    return 0;
}
