#pragma once
// The molecular mass in u of a chemical formula as the databases write it, without its brackets
// ("C6H12O6"). Each element of the table is counted once, at its first occurrence, with the number
// that follows it; groups in parentheses are not expanded.

#include <array>
#include <string_view>

namespace vx {

struct ElementMass {
    std::string_view symbol; // one or two letters, exact case
    double mass;             // u, the element's most abundant isotope
};

// The two-letter symbols first, so that "Cl" is counted before "C" is looked for.
extern const std::array<ElementMass, 84> ElementTable;

// 0 for an empty formula or one with no symbol of the table. A sum beyond the range of a double
// raises the run-time error Overflow.
double FormulaMass(std::string_view formula);

} // namespace vx
