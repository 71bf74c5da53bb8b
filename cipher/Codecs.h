#pragma once
// Base64, hexadecimal and text codecs of the cipher object, and its small byte utilities.
// None of them catches errors: the numbered errors 2880 to 2885 reach the caller unchanged.

#include <cstdint>
#include <string>
#include <string_view>

#include "cipher/Bytes.h"

namespace vx {

// Encoding codes, the same for input and output.
inline constexpr std::int32_t EncodingText = 1;   // the bytes read as Windows-1252 text
inline constexpr std::int32_t EncodingHex = 2;    // two digits per byte, upper case when written
inline constexpr std::int32_t EncodingBase64 = 3; // standard alphabet, "=" padding, no line breaks

// Base64 of the bytes; the empty sequence gives the empty text.
std::string Base64EncodingB(const Bytes& StrIn);

// Decodes Base64. RemoveInvalidChars true skips characters outside the alphabet and "=", false
// rejects them (2885). Raises 2884 when the retained characters are none or not a multiple of 4.
Bytes Base64DecodingB(std::string_view StrToDecode, bool RemoveInvalidChars = true);

// Base64DecodingB into room of the caller's for 3 * (size / 4) bytes, without raising: the number
// of bytes, or the error Base64DecodingB raises (2884, 2885) with the room wiped.
struct Base64Decoded {
    std::size_t length;
    int error; // 0 or the error's number above kUserErrorBase
};
Base64Decoded Base64DecodeInto(std::string_view StrToDecode, bool RemoveInvalidChars, std::uint8_t* out) noexcept;
// The error Base64DecodingB raises for that number.
RunTimeError Base64DecodingError(int error);

// Decodes two hexadecimal digits per byte, either case. Lenient drops every character that is not
// a digit (judged on the low byte of its Unicode code). Raises 2882 (odd count) and 2883.
Bytes HexDecodingB(std::string_view text, bool lenient);

// Text form of the bytes in the given encoding; raises 2880 for an unknown code and non-empty bytes.
std::string EncodeBytes(const Bytes& bytes, std::int32_t code);

// Bytes of the text in the given encoding; raises 2881 for an unknown code, even for an empty text.
Bytes DecodeBytes(std::string_view text, std::int32_t code, bool lenient);

std::int32_t ByteCount(const Bytes& bytes) noexcept;

// True when both are non-empty, of one length and equal; the bytes are compared without early exit.
bool ConstantTimeEqual(ByteView a, ByteView b) noexcept;

void WipeBlock16(Block16& block) noexcept;

// Zeroes the bytes, then releases the storage: the sequence is empty afterwards.
void WipeBytes(Bytes& bytes) noexcept;

} // namespace vx
