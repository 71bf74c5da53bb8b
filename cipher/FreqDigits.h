#pragma once
// Single frequency values inside program texts: the tilde digit scheme of our own ("~", four start
// digits, then the value with every digit substituted by walking a table of 100 rows) and the entries
// through which the rest of the application enciphers a value or deciphers a "~" or FREQ2 token.
// Malformed tokens pass unchanged; only a well-formed FREQ2 token can raise (the FREQ2 errors).

#include <array>
#include <string>
#include <string_view>

#include "cipher/FreqCrypt2.h"

namespace vx {

inline constexpr char kTildeMark = '~';
inline constexpr char kFreq2Mark = '`';

// Row i, read at position p (0..9), is the substitute of plain digit p when the walk stands at row i.
// Each row is a permutation of the ten digits, so a token decodes only under the table it was made with.
extern const std::array<std::string_view, 100> FreqDigitTable;

// A "~" token of the text; a text that already begins with "~" or a grave accent, and the empty
// text, come back unchanged.
std::string FreqEncryptText(std::string_view text);

// The value of a "~" or FREQ2 token; every other text, and a malformed token, comes back unchanged.
std::string FreqDecryptText(std::string_view text, const Freq2PrfHex& prf = {});

std::string FreqTildeEncode(std::string_view text);
// The same with the four start digits given instead of drawn (each 0..9, else std::invalid_argument).
std::string FreqTildeEncode(std::string_view text, const std::array<int, 4>& startDigits);
std::string FreqTildeDecode(std::string_view text);

// A grave accent, a four-digit tweak and a body with at least one digit.
bool IsFreq2Token(std::string_view text);
// The deciphered body of a FREQ2 token (without the accent and the tweak), else the text unchanged.
std::string Freq2DecodeToken(std::string_view text, const Freq2PrfHex& prf = {});

} // namespace vx
