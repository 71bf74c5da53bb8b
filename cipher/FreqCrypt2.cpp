/*
 * Implements FREQ2 over a text's digits. Freq2Transform pulls the digits out, splits them into two
 * halves and runs ten rounds. Each round adds a mask to one half, or subtracts it when
 * deciphering, modulo 10^length. Freq2Mask draws that mask from the PRF over a message binding the
 * tweak, the shape, the digit count, the round and the other half. A single digit takes one masked
 * step instead, and Freq2InsertDigits puts the result back into the digit places.
 */
#include "cipher/FreqCrypt2.h"

#include <memory>

#include "cipher/RndCrypt.h"
#include "shell/RunTimeError.h"

namespace vx {
namespace {

constexpr int kRounds = 10;
// Two hexadecimal characters make one byte, so each PRF call offers at most 16 mask digits.
constexpr std::size_t kPrfHexLength = 32;
// Keeping bytes 0 to 249 leaves 25 bytes for each last digit: 243 gives 3, while 250 is dropped.
constexpr int kFirstSkippedByte = 250; // 250..255 would make digits 0..5 more likely

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int DigitValue(char c) { return c - '0'; }

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

[[noreturn]] void Raise(int n, const char* operation, const char* description) {
    throw RunTimeError(kUserErrorBase + n, std::string("modFreqCrypt2.") + operation, description);
}

// "FREQ2-V2|T=<tweak>|S=<shape>|N=<n>|ROUND=": the part of every round message that the halves
// do not change.
std::string RoundPrefixStem(std::string_view tweak, std::string_view shape, std::size_t n) {
    std::string stem = "FREQ2-V2|T=";
    stem += tweak;
    stem += "|S=";
    stem += shape;
    stem += "|N=";
    stem += std::to_string(n);
    stem += "|ROUND=";
    return stem;
}

// One Feistel round: an even round changes A with a mask bound to B, an odd round the reverse.
void Round(std::string& a, std::string& b, int round, bool decrypt, const std::string& stem,
           const Freq2PrfHex& prf) {
    const bool even = round % 2 == 0;
    std::string& changed = even ? a : b;
    const std::string& other = even ? b : a;
    // For text "12-34" under tweak "0000", round 0 changes a = "12" with the message
    // "FREQ2-V2|T=0000|S=##-##|N=4|ROUND=0|R=34".
    std::string message = stem + std::to_string(round) + (even ? "|R=" : "|L=") + other;
    const std::string mask = Freq2Mask(message, static_cast<std::int32_t>(changed.size()), prf);
    // This round leaves the other half as it is, so deciphering rebuilds the same mask and the
    // subtraction undoes the addition.
    changed = decrypt ? Freq2Subtract(changed, mask) : Freq2Add(changed, mask);
}

} // namespace

bool HasDigit(std::string_view text) {
    for (const char c : text)
        if (IsDigit(c)) return true;
    return false;
}

bool IsAllDigits(std::string_view text) {
    if (text.empty()) return false;
    for (const char c : text)
        if (!IsDigit(c)) return false;
    return true;
}

std::string ExtractDigits(std::string_view text) {
    std::string digits;
    for (const char c : text)
        if (IsDigit(c)) digits += c;
    return digits;
}

std::string DigitShape(std::string_view text) {
    std::string shape(text);
    for (char& c : shape)
        if (IsDigit(c)) c = '#';
    return shape;
}

std::string Freq2InsertDigits(std::string_view text, std::string_view digits) {
    std::string result(text);
    std::size_t j = 0;
    for (char& c : result) {
        if (!IsDigit(c)) continue;
        // 2901 means the text has more digit places than digits given; 2902 below means digits are
        // left over.
        if (j >= digits.size()) Raise(2901, "Freq2InsertDigits", "Internal FREQ2 digit-count mismatch.");
        c = digits[j++];
    }
    if (j != digits.size()) Raise(2902, "Freq2InsertDigits", "Internal FREQ2 digit-count mismatch.");
    return result;
}

std::string Freq2Add(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) Raise(2903, "Freq2Add", "FREQ2 operands have different lengths.");
    std::string sum(a.size(), '0');
    int carry = 0;
    // Walks from the last digit and drops the final carry: "95" + "17" gives "12", that is 112
    // modulo 100.
    for (std::size_t i = a.size(); i-- > 0;) {
        const int s = DigitValue(a[i]) + DigitValue(b[i]) + carry;
        sum[i] = static_cast<char>('0' + s % 10);
        carry = s / 10;
    }
    return sum;
}

std::string Freq2Subtract(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) Raise(2904, "Freq2Subtract", "FREQ2 operands have different lengths.");
    std::string difference(a.size(), '0');
    int borrow = 0;
    // The final borrow is dropped, so "12" - "17" gives "95", undoing the addition above.
    for (std::size_t i = a.size(); i-- > 0;) {
        int d = DigitValue(a[i]) - DigitValue(b[i]) - borrow;
        borrow = d < 0 ? 1 : 0;
        if (d < 0) d += 10;
        difference[i] = static_cast<char>('0' + d);
    }
    return difference;
}

bool IsHexByte(std::string_view text) {
    return text.size() == 2 && HexValue(text[0]) >= 0 && HexValue(text[1]) >= 0;
}

std::string Freq2Mask(std::string_view message, std::int32_t count, const Freq2PrfHex& prf) {
    if (count <= 0) return {};
    const auto wanted = static_cast<std::size_t>(count);
    std::string mask;
    mask.reserve(wanted);
    // The loop counts digits, not blocks, because skipped bytes can leave a block short of 16
    // digits; each further block k draws a new PRF output.
    for (std::int64_t k = 0; mask.size() < wanted; ++k) {
        const std::string context = std::string(message) + "|BLOCK=" + std::to_string(k);
        const std::string hex = prf ? prf(context) : GetFreq2Crypt().FrequencyPRFHex(context);
        if (hex.size() != kPrfHexLength)
            Raise(2905, "Freq2Mask", "FrequencyPRFHex must return exactly 32 hexadecimal characters.");
        for (std::size_t i = 0; i < kPrfHexLength && mask.size() < wanted; i += 2) {
            const std::string_view pair(hex.data() + i, 2);
            if (!IsHexByte(pair)) Raise(2906, "Freq2Mask", "FrequencyPRFHex returned a non-hexadecimal value.");
            const int v = HexValue(pair[0]) * 16 + HexValue(pair[1]);
            if (v < kFirstSkippedByte) mask += static_cast<char>('0' + v % 10);
        }
    }
    return mask;
}

std::string Freq2Transform(std::string_view text, std::string_view tweak, bool decrypt,
                           const Freq2PrfHex& prf) {
    // The tweak is checked before the no-digit shortcut, so a bad tweak raises even for a text
    // without digits.
    if (tweak.size() != 4 || !IsAllDigits(tweak))
        Raise(2900, "Freq2Transform", "FREQ2 tweak must contain exactly four decimal digits.");
    const std::string digits = ExtractDigits(text);
    if (digits.empty()) return std::string(text);
    const std::string shape = DigitShape(text);

    if (digits.size() == 1) {
        // After the four tweak digits this message continues with "|ONE" where round messages have
        // "|S=", so the two kinds never share a context.
        const std::string message = "FREQ2-V2|T=" + std::string(tweak) + "|ONE|S=" + shape;
        const std::string mask = Freq2Mask(message, 1, prf);
        return Freq2InsertDigits(text, decrypt ? Freq2Subtract(digits, mask) : Freq2Add(digits, mask));
    }

    // An odd count gives the first half the extra digit: five digits give a three and b two, and
    // each mask takes its half's length.
    const std::size_t half = (digits.size() + 1) / 2;
    std::string a = digits.substr(0, half);
    std::string b = digits.substr(half);
    const std::string stem = RoundPrefixStem(tweak, shape, digits.size());
    if (decrypt) {
        // Deciphering walks the rounds from 9 down to 0, undoing the last round first.
        for (int r = kRounds - 1; r >= 0; --r) Round(a, b, r, true, stem, prf);
    } else {
        for (int r = 0; r < kRounds; ++r) Round(a, b, r, false, stem, prf);
    }
    return Freq2InsertDigits(text, a + b);
}

RndCrypt& GetFreq2Crypt() {
    // Kept until the process ends, like the main window's own cipher object.
    static std::unique_ptr<RndCrypt> freq2CryptObject;
    if (!freq2CryptObject) freq2CryptObject = std::make_unique<RndCrypt>();
    return *freq2CryptObject;
}

} // namespace vx
