// The mass of a chemical formula: a number of at least 0, or the run-time error Overflow.

#include <cmath>

#include "database/FormulaMass.h"
#include "FuzzInput.h"

using namespace vx;
using namespace vx::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    double mass = 0;
    if (Raises([&] { mass = FormulaMass(AsText(data, size)); })) return 0;
    Check(std::isfinite(mass) && mass >= 0, "a mass is finite and not negative");
    return 0;
}
