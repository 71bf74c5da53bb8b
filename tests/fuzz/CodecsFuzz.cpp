// The Base64 and hexadecimal decoders, strict and lenient, and the encodings dispatched by code:
// a decoder either raises a RunTimeError or gives bytes that encode and decode back to themselves;
// any bytes encode to a text that the strict decoder gives back.

#include "cipher/Codecs.h"
#include "FuzzInput.h"

using namespace vx;
using namespace vx::fuzz;

namespace {

Bytes AsBytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

void CheckDecoded(const Bytes& bytes) {
    Check(Base64DecodingB(Base64EncodingB(bytes), false) == bytes, "Base64 round trip of decoded bytes");
    Check(HexDecodingB(EncodeBytes(bytes, EncodingHex), false) == bytes, "hex round trip of decoded bytes");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = AsText(data, size);
    const Bytes input = AsBytes(text);

    // Any bytes: encoded, then decoded strictly and leniently.
    const std::string base64 = Base64EncodingB(input);
    Check(base64.size() % 4 == 0, "Base64 length");
    Check(Base64DecodingB(base64, false) == input, "Base64 strict round trip");
    Check(Base64DecodingB(base64, true) == input, "Base64 lenient round trip");
    const std::string hex = EncodeBytes(input, EncodingHex);
    Check(hex.size() == 2 * input.size(), "hex length");
    Check(HexDecodingB(hex, false) == input, "hex strict round trip");
    Check(DecodeBytes(EncodeBytes(input, EncodingText), EncodingText, false) == input, "text round trip");

    // The input as encoded text.
    for (const bool lenient : {false, true}) {
        Bytes decoded;
        if (!Raises([&] { decoded = Base64DecodingB(text, lenient); })) CheckDecoded(decoded);
        if (!Raises([&] { decoded = HexDecodingB(text, lenient); })) CheckDecoded(decoded);
    }
    // A strict decoder accepts no more than the lenient one and agrees with it where both decode.
    Bytes strict;
    if (!Raises([&] { strict = Base64DecodingB(text, false); }))
        Check(Base64DecodingB(text, true) == strict, "Base64 strict and lenient agree");
    if (!Raises([&] { strict = HexDecodingB(text, false); }))
        Check(HexDecodingB(text, true) == strict, "hex strict and lenient agree");

    // The dispatchers under any code, the first byte choosing it.
    if (!text.empty()) {
        const auto code = static_cast<std::int32_t>(static_cast<std::int8_t>(text[0]));
        Raises([&] { DecodeBytes(text.substr(1), code, text.size() % 2 == 0); });
        Raises([&] { EncodeBytes(AsBytes(text.substr(1)), code); });
    }
    return 0;
}
