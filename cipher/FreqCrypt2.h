#pragma once
// FREQ2: a format-preserving cipher over the decimal digits of a text. The digits are split in two
// halves that ten Feistel rounds mix by decimal addition; every other character, the length and the
// positions stay. Each round's mask comes from the keyed frequency PRF (CMAC under the MAC table
// set), so the tweak, the shape of the text and its digit count bind every round.
//
// Errors carry kUserErrorBase + 2900..2906 and the module's own sources.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace vx {

class RndCrypt;

// The keyed function the masks come from: 32 hexadecimal characters for a context text. Where an
// operation takes one, an empty function stands for FrequencyPRFHex of the module's cipher object.
using Freq2PrfHex = std::function<std::string(const std::string& context)>;

bool HasDigit(std::string_view text);
bool IsAllDigits(std::string_view text); // false for an empty text
std::string ExtractDigits(std::string_view text);
std::string DigitShape(std::string_view text); // every digit becomes "#"

// Puts the digits, in order, into the digit places of the text; the counts must agree (2901, 2902).
std::string Freq2InsertDigits(std::string_view text, std::string_view digits);

// Sum and difference of two equally long digit strings modulo 10^length (2903, 2904).
std::string Freq2Add(std::string_view a, std::string_view b);
std::string Freq2Subtract(std::string_view a, std::string_view b);

bool IsHexByte(std::string_view text); // exactly two hexadecimal digits, either case

// Exactly count digits drawn from the PRF over message + "|BLOCK=" + k, k = 0, 1, ...
// Bytes 250..255 are skipped so that every digit is uniform. Empty for a count of 0 or less.
std::string Freq2Mask(std::string_view message, std::int32_t count, const Freq2PrfHex& prf = {});

// Enciphers or deciphers the digits of the text under a four-digit tweak (2900 otherwise).
// A text without digits comes back unchanged and draws no mask.
std::string Freq2Transform(std::string_view text, std::string_view tweak, bool decrypt,
                           const Freq2PrfHex& prf = {});

// The module's own cipher object, created on the first mask drawn and kept for the process. A failed
// construction leaves none and passes its error on; the next mask tries again.
RndCrypt& GetFreq2Crypt();

} // namespace vx
