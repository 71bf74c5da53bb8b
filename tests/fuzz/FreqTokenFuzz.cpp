// The frequency-value tokens: "~" tokens of the tilde scheme and grave-accent FREQ2 tokens, as the
// notation converter deciphers them. Deciphering gives the value, the text unchanged or, for a
// well-formed FREQ2 token only, a RunTimeError. Enciphering in either scheme deciphers back, and
// FREQ2 keeps every non-digit, the length and the digit places.

#include <array>

#include "cipher/FreqCrypt2.h"
#include "cipher/FreqDigits.h"
#include "FuzzInput.h"

using namespace vx;
using namespace vx::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = AsText(data, size);

    // The input as a token.
    std::string value;
    const bool raised = Raises([&] { value = FreqDecryptText(text); });
    Check(!raised || IsFreq2Token(text), "only a well-formed FREQ2 token may raise");
    if (!raised && !text.empty() && text[0] == kTildeMark) Check(value == FreqTildeDecode(text), "tilde entry");
    if (!text.empty() && text[0] != kTildeMark && text[0] != kFreq2Mark) Check(value == text, "plain text kept");
    if (!IsFreq2Token(text)) Check(Freq2DecodeToken(text) == text, "malformed FREQ2 token kept");

    // The input as a value, enciphered with start digits and a tweak taken from its first bytes.
    if (text.size() >= 4) {
        std::array<int, 4> start{};
        std::string tweak;
        for (std::size_t i = 0; i < 4; ++i) {
            start[i] = static_cast<unsigned char>(text[i]) % 10;
            tweak += static_cast<char>('0' + start[i]);
        }
        const std::string_view plain = text.substr(4);
        if (!plain.empty() && plain[0] != kTildeMark && plain[0] != kFreq2Mark) {
            const std::string token = FreqTildeEncode(plain, start);
            Check(token.size() == plain.size() + 5, "tilde token length");
            Check(FreqDecryptText(token) == plain, "tilde round trip");
        }
        const std::string cipher = Freq2Transform(plain, tweak, false);
        Check(DigitShape(cipher) == DigitShape(plain), "FREQ2 keeps the shape");
        Check(Freq2Transform(cipher, tweak, true) == plain, "FREQ2 round trip");
        if (HasDigit(plain)) Check(FreqDecryptText("`" + tweak + cipher) == plain, "FREQ2 token round trip");
    }

    // The digit helpers on the two halves of the input's digits.
    const std::string digits = ExtractDigits(text);
    const std::string a = digits.substr(0, digits.size() / 2), b = digits.substr(digits.size() / 2, a.size());
    if (!a.empty()) Check(Freq2Subtract(Freq2Add(a, b), b) == a, "digit addition undone");
    Raises([&] { Freq2Add(a, digits); });
    Raises([&] { Freq2InsertDigits(text, a); });
    return 0;
}
