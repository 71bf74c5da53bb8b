// Deciphering RC3 v3 lines as the database loaders do, one at a time and in a batch, and the cipher
// object's level-2 entry under any pair of encodings. Each line of the input (split at LF) is taken
// as a line of a database, as a text that enciphers and deciphers back, and as that enciphered
// line changed in one character, which deciphers to the same text (a change the lenient Base64
// reading drops) or raises a RunTimeError, never gives another text. The batch gives for every
// line the text or the error that the one-line path gives.

#include <optional>
#include <vector>

#include "cipher/EncryptDecrypt.h"
#include "cipher/LineBatch.h"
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

LineResult OneLine(std::string_view line) {
    LineResult result;
    try {
        result.Text = Lines().EncryptDecrypt(line, false);
    } catch (const RunTimeError& e) {
        result.Error = e;
    }
    return result;
}

bool SameResult(const LineResult& a, const LineResult& b) {
    if (a.Error.has_value() != b.Error.has_value()) return false;
    if (!a.Error) return a.Text == b.Text;
    return a.Error->Number() == b.Error->Number() && a.Error->Source() == b.Error->Source() &&
           a.Error->Description() == b.Error->Description();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = AsText(data, size);
    std::vector<std::string> batch;
    std::vector<LineResult> expected;

    for (std::size_t start = 0; start <= text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;

        batch.emplace_back(line);
        expected.push_back(OneLine(line));
        Object().EncryptedLineVersion(line);
        if (line.empty()) continue;

        const std::string enciphered = Lines().EncryptDecrypt(line, true);
        Check(Object().EncryptedLineVersion(enciphered) == 3, "RC3 line version");
        batch.push_back(enciphered);
        expected.push_back(OneLine(enciphered));
        Check(!expected.back().Error && expected.back().Text == line, "RC3 round trip");

        std::string changed = enciphered;
        const std::size_t at = static_cast<unsigned char>(line[0]) * 31u % changed.size();
        changed[at] = static_cast<char>(changed[at] ^ (line.size() > 1 ? line[1] | 1 : 1));
        batch.push_back(changed);
        expected.push_back(OneLine(changed));
        Check(expected.back().Error || expected.back().Text == line, "a changed line deciphered to another text");
    }

    const std::vector<std::string_view> views(batch.begin(), batch.end());
    std::vector<LineResult> results(views.size());
    DecryptLines(views, results);
    for (std::size_t i = 0; i < results.size(); ++i)
        Check(SameResult(results[i], expected[i]), "the batch gives what the one-line path gives");

    // The level-2 entry under the encodings the first byte chooses, leniency from the second.
    if (text.size() >= 2) {
        const auto input = static_cast<std::int32_t>(text[0] & 7) - 2;
        const auto output = static_cast<std::int32_t>((text[0] >> 3) & 7) - 2;
        Raises([&] { Object().RndCryptLevel2(text.substr(2), input, output, (text[1] & 1) != 0); });
    }
    return 0;
}
