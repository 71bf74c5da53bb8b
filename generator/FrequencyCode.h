#pragma once
// The generator's text for one frequency: a mantissa of 1 to 8 digits and one exponent digit,
// standing for mantissa x 10^exponent µHz ("57" is 50 Hz, "309" is 30,000 Hz). "00" is 0 Hz and
// what every frequency outside the encodable range becomes.

#include <string>
#include <string_view>

namespace vx {

// The code that closes a program in play-once mode.
inline constexpr std::string_view kEndMarker = "9999999";
// The code of 0 Hz, also the filler after the end marker of the built-in programs.
inline constexpr std::string_view kZeroCode = "00";
// The highest frequency the generator can be given, in Hz.
inline constexpr double kHighestCodedFrequency = 4294967280.0;

// The frequency rounded to whole µHz (ties to even), carried with at most `digits` significant
// digits (a half or more in the next digit rounds up). A negative frequency keeps its minus sign
// in front of the mantissa. Every caller passes digits 8 and decimals 6.
std::string EncodeFrequency(double frequency, long digits = 8, long decimals = 6);

// For a positive frequency: doubled while below low, then halved while above high. A frequency of
// 0 or below, or one that is not finite, is returned unchanged.
double ShiftByOctaves(double frequency, double low, double high);

} // namespace vx
