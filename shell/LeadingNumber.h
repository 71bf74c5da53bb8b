#pragma once
// The leading-number value of a text: the one rule by which every place reads a number out of a
// text. Blanks, tabs and line feeds are ignored wherever they stand; then an optional sign,
// digits with at most one ".", an optional exponent ("E" or "D", either case, optional sign,
// digits); "&H" and "&O" introduce hexadecimal and octal whole numbers. Reading stops at the first
// character that cannot continue the number; a text that does not begin with a number gives 0.

#include <string_view>

namespace vx {

double LeadingNumber(std::string_view text);

} // namespace vx
