// Deciphering RC3 v3 lines as the database loaders do, and the cipher object's level-2 entry under
// any pair of encodings. Any text enciphers to a line that deciphers back to it; a line changed
// in one character deciphers to the same text (a change that the lenient Base64 reading drops) or
// raises a RunTimeError, never gives another text.

#include "cipher/EncryptDecrypt.h"
#include "cipher/RndCrypt.h"
#include "FuzzInput.h"

using namespace vx;
using namespace vx::fuzz;

namespace {

RndCrypt& Object() {
    static RndCrypt object;
    return object;
}

LineCrypt& Lines() {
    static LineCrypt lines;
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = AsText(data, size);

    // The input as a database line.
    std::string plain;
    Raises([&] { plain = Lines().EncryptDecrypt(text, false); });
    Object().EncryptedLineVersion(text);

    // The input as the text of a line, and that line changed in one character.
    if (!text.empty()) {
        const std::string line = Lines().EncryptDecrypt(text, true);
        Check(Lines().EncryptDecrypt(line, false) == text, "RC3 round trip");
        Check(Object().EncryptedLineVersion(line) == 3, "RC3 line version");
        std::string changed = line;
        const std::size_t at = static_cast<unsigned char>(text[0]) * 31u % changed.size();
        changed[at] = static_cast<char>(changed[at] ^ (text.size() > 1 ? text[1] | 1 : 1));
        if (!Raises([&] { plain = Lines().EncryptDecrypt(changed, false); }))
            Check(plain == text, "a changed line deciphered to another text");
    }

    // The level-2 entry under the encodings the first byte chooses, leniency from the second.
    if (text.size() >= 2) {
        const auto input = static_cast<std::int32_t>(text[0] & 7) - 2;
        const auto output = static_cast<std::int32_t>((text[0] >> 3) & 7) - 2;
        Raises([&] { Object().RndCryptLevel2(text.substr(2), input, output, (text[1] & 1) != 0); });
    }
    return 0;
}
