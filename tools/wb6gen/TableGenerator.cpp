/*
 * Turns a key file into the table modules of one build. ParseKeySet reads the cipher and MAC keys,
 * and BuildBlob expands a key into a blob of round tables with a header and a CRC. GenerateBuild
 * encodes the three blobs in Base64, loads them into WB6TableSet, checks them against plain
 * AES-256, and derives the build identifier and the known answers. ModuleSource then writes each
 * set as C++ source split into string pieces, so it needs a Build from GenerateBuild.
 */
#include "tools/wb6gen/TableGenerator.h"

#include <cctype>
#include <cstring>

#include "cipher/Codecs.h"
#include "cipher/WB6Core.h"
#include "cipher/WB6Generated.h"

namespace vx::wb6gen {

namespace {

// Domain label of the build identifier: the identifier is a keyed function of both keys, so the
// same key set always gives the same build and reveals nothing of the keys.
constexpr Block16 kBuildIdLabel = {'V', 'o', 'r', 'e', 'n', 't', 'i', 'x', ' ', 'W', 'B', '6', ' ', 'i', 'd', 6};

struct SetTraits {
    std::string_view tag;
    WB6Direction direction;
    const char* moduleName;
    const char* variable;
};

// The switch covers each SetKind; any other value throws.
SetTraits Traits(SetKind kind) {
    switch (kind) {
    case SetKind::Decryption: return {kWB6DecTag, WB6Direction::Decrypt, "decryption", "kWB6DataDecModule"};
    case SetKind::Encryption: return {kWB6EncTag, WB6Direction::Encrypt, "encryption", "kWB6DataEncModule"};
    case SetKind::Mac: return {kWB6MacTag, WB6Direction::Encrypt, "MAC", "kWB6MacModule"};
    }
    throw GeneratorError("unknown table set");
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    const int lower = std::tolower(static_cast<unsigned char>(c));
    // Either case is accepted, and -1 marks a character that is not a hexadecimal digit.
    return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

Aes256Key ParseKey(std::string_view hex, int line) {
    Aes256Key key{};
    // A key needs exactly 64 digits, two per byte, with no separators.
    if (hex.size() != 2 * key.size())
        throw GeneratorError("line " + std::to_string(line) + ": a key needs 64 hexadecimal digits");
    for (std::size_t k = 0; k < key.size(); ++k) {
        const int hi = HexValue(hex[2 * k]);
        const int lo = HexValue(hex[2 * k + 1]);
        if (hi < 0 || lo < 0)
            throw GeneratorError("line " + std::to_string(line) + ": not a hexadecimal digit");
        // For example, "A7" gives 16 * 10 + 7 = 167.
        key[k] = static_cast<std::uint8_t>(16 * hi + lo);
    }
    return key;
}

void PutWord(Bytes& blob, std::size_t offset, std::uint32_t value) {
    // The word is stored little-endian: 0x12345678 is written as the bytes 78 56 34 12.
    for (std::size_t k = 0; k < 4; ++k) blob[offset + k] = static_cast<std::uint8_t>(value >> (8 * k));
}

// Round r of the encryption shape: the byte at input position 4c + i, c = j + i, is keyed with
// K_r, substituted and mixed into row contributions of output column j.
std::uint32_t EncWord(const RoundKeys& keys, int r, int j, int i, int x) {
    const int c = (j + i) & 3;
    const auto s = SBox(static_cast<std::uint8_t>(x ^ keys[static_cast<std::size_t>(r)][static_cast<std::size_t>(4 * c + i)]));
    static constexpr std::uint8_t kMixColumn[4][4] = {{2, 1, 1, 3}, {3, 2, 1, 1}, {1, 3, 2, 1}, {1, 1, 3, 2}};
    std::uint32_t w = 0;
    // Byte k of the word is the contribution to output row k, weighted by column i of the mixing
    // matrix.
    for (int k = 0; k < 4; ++k) w |= static_cast<std::uint32_t>(GfMul(kMixColumn[i][k], s)) << (8 * k);
    return w;
}

// The equivalent inverse cipher: table t undoes round 13 - t with the round key folded in before
// the inverse substitution (K14 first, then the inverse-mixed K13 .. K2).
std::uint32_t DecWord(const Block16& preKey, int j, int i, int x) {
    // The inverse row shift takes row i from column j - i.
    const int c = (j - i) & 3;
    const auto s = InvSBox(static_cast<std::uint8_t>(x ^ preKey[static_cast<std::size_t>(4 * c + i)]));
    static constexpr std::uint8_t kInvMixColumn[4][4] = {{14, 9, 13, 11}, {11, 14, 9, 13}, {13, 11, 14, 9}, {9, 13, 11, 14}};
    std::uint32_t w = 0;
    for (int k = 0; k < 4; ++k) w |= static_cast<std::uint32_t>(GfMul(kInvMixColumn[i][k], s)) << (8 * k);
    return w;
}

Block16 RunSet(WB6TableSet& set, const Block16& in) {
    Block16 out{};
    set.Block(in, out);
    return out;
}

} // namespace

KeySet ParseKeySet(std::string_view text) {
    KeySet keys;
    bool haveCipher = false;
    bool haveMac = false;
    int lineNumber = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = Trim(text.substr(0, end));
        // The last line needs no LF, and the line numbers count blank and comment lines too.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        ++lineNumber;
        if (line.empty() || line.front() == '#') continue;
        const std::size_t eq = line.find('=');
        const std::string_view name = Trim(line.substr(0, eq));
        // A line without "=", or with a name other than these two, is an error.
        if (eq == std::string_view::npos || (name != "cipher" && name != "mac"))
            throw GeneratorError("line " + std::to_string(lineNumber) + ": expected \"cipher = ...\" or \"mac = ...\"");
        bool& seen = name == "cipher" ? haveCipher : haveMac;
        // Each key may appear only once, and both are required below.
        if (seen) throw GeneratorError("line " + std::to_string(lineNumber) + ": key given twice");
        seen = true;
        (name == "cipher" ? keys.cipher : keys.mac) = ParseKey(Trim(line.substr(eq + 1)), lineNumber);
    }
    if (!haveCipher || !haveMac) throw GeneratorError("the key set needs a cipher key and a MAC key");
    return keys;
}

Bytes BuildBlob(SetKind kind, const Aes256Key& key) {
    const SetTraits traits = Traits(kind);
    const RoundKeys k = ExpandKey(key);
    Bytes blob(kWB6BlobSize, 0);
    std::memcpy(blob.data(), traits.tag.data(), 4);
    blob[4] = kWB6Format;
    PutWord(blob, 24, static_cast<std::uint32_t>(kWB6PayloadSize));

    const bool decrypt = traits.direction == WB6Direction::Decrypt;
    // For encryption, table round r keys the input with K_r and then applies one round's
    // substitution, shift and mixing, so r = 0 to 12 covers K0 to K12 and the first 13 rounds.
    for (int r = 0; r < 13; ++r) {
        Block16 preKey{};
        if (decrypt) preKey = r == 0 ? k[14] : InvMixColumns(k[static_cast<std::size_t>(14 - r)]);
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 4; ++i)
                for (int x = 0; x < 256; ++x) {
                    // The entry index is for table 16r + 4j + i, word x, and each word takes 4
                    // bytes after the header. For example, r 1, j 0, i 2, x 5 gives entry 4613.
                    const std::size_t e = static_cast<std::size_t>(256 * (16 * r + 4 * j + i) + x);
                    PutWord(blob, kWB6HeaderSize + 4 * e, decrypt ? DecWord(preKey, j, i, x) : EncWord(k, r, j, i, x));
                }
    }
    // Final round: substitution and row shift without mixing, with the last round key added.
    const Block16 finalPre = decrypt ? InvMixColumns(k[1]) : k[13];
    const Block16& finalPost = decrypt ? k[0] : k[14];
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) {
            const int c = decrypt ? (j - i) & 3 : (j + i) & 3;
            for (int x = 0; x < 256; ++x) {
                const auto in = static_cast<std::uint8_t>(x ^ finalPre[static_cast<std::size_t>(4 * c + i)]);
                // Each entry is one byte, in 16 tables of 256 entries.
                const auto q = static_cast<std::size_t>(256 * (4 * j + i) + x);
                blob[kWB6FinalTableOffset + q] =
                    static_cast<std::uint8_t>((decrypt ? InvSBox(in) : SBox(in)) ^ finalPost[static_cast<std::size_t>(4 * j + i)]);
            }
        }
    // The CRC covers only the payload after the header, so it is written last.
    PutWord(blob, 28, WB6_Crc32(blob, kWB6HeaderSize, kWB6PayloadSize));
    return blob;
}

std::string BlockToHex(const Block16& block) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    for (const std::uint8_t b : block) {
        hex += kDigits[b >> 4];
        hex += kDigits[b & 15];
    }
    return hex;
}

Build GenerateBuild(const KeySet& keys) {
    Build build;
    build.decText = Base64EncodingB(BuildBlob(SetKind::Decryption, keys.cipher));
    build.encText = Base64EncodingB(BuildBlob(SetKind::Encryption, keys.cipher));
    build.macText = Base64EncodingB(BuildBlob(SetKind::Mac, keys.mac));

    // The loaders capture build by reference and read its text fields.
    WB6TableSet dec(std::string(kWB6DecTag), WB6Direction::Decrypt, "wb6gen", [&] { return build.decText; });
    WB6TableSet enc(std::string(kWB6EncTag), WB6Direction::Encrypt, "wb6gen", [&] { return build.encText; });
    WB6TableSet mac(std::string(kWB6MacTag), WB6Direction::Encrypt, "wb6gen", [&] { return build.macText; });

    const RoundKeys cipherKeys = ExpandKey(keys.cipher);
    const RoundKeys macKeys = ExpandKey(keys.mac);
    // The identifier is the label encrypted under the cipher key, then under the MAC key. katEnc
    // and katMac are the outputs of the two sets on that identifier.
    const Block16 id = EncryptBlock(macKeys, EncryptBlock(cipherKeys, kBuildIdLabel));
    build.buildId = BlockToHex(id);
    build.katEnc = BlockToHex(RunSet(enc, id));
    build.katMac = BlockToHex(RunSet(mac, id));

    // The tables must be AES-256 under the file's keys, and the decryption set its inverse.
    Block16 ones;
    ones.fill(0xFF);
    // On each probe, encryption and MAC must match plain AES, and decryption must undo encryption.
    for (const Block16& probe : {Block16{}, ones, kBuildIdLabel, id}) {
        const Block16 c = RunSet(enc, probe);
        if (c != EncryptBlock(cipherKeys, probe) || RunSet(dec, c) != probe ||
            RunSet(mac, probe) != EncryptBlock(macKeys, probe))
            throw GeneratorError("the generated tables do not match AES-256");
    }
    // These are the same input and expected pairs that ModuleSource writes into each module.
    if (!WB6SelfTest(dec, build.katEnc, build.buildId) || !WB6SelfTest(enc, build.buildId, build.katEnc) ||
        !WB6SelfTest(mac, build.buildId, build.katMac))
        throw GeneratorError("the generated tables fail their known-answer tests");
    return build;
}

std::string ModuleSource(SetKind kind, const Build& build) {
    const SetTraits traits = Traits(kind);
    const std::string& text = kind == SetKind::Decryption ? build.decText
                              : kind == SetKind::Encryption ? build.encText
                                                            : build.macText;
    const std::string& input = kind == SetKind::Decryption ? build.katEnc : build.buildId;
    const std::string& expected = kind == SetKind::Decryption ? build.buildId
                                  : kind == SetKind::Encryption ? build.katEnc
                                                                : build.katMac;
    std::string out;
    out.reserve(text.size() + 64 * kWB6PieceCount);
    out += "// Generated by wb6gen: the ";
    out += traits.moduleName;
    out += " table set of this build. Not to be edited or committed.\n"
           "#include \"cipher/WB6Generated.h\"\n\nnamespace vx {\n\nnamespace {\n\n"
           "const char* const kPieces[kWB6PieceCount] = {\n";
    // The text is cut into pieces of kWB6PieceLength characters; the last piece may be shorter.
    for (std::size_t at = 0; at < text.size(); at += kWB6PieceLength) {
        out += "    \"";
        out += text.substr(at, kWB6PieceLength);
        out += "\",\n";
    }
    // The count is rounded up: 10 characters at length 4 make 3 pieces, and that count must equal
    // kWB6PieceCount.
    if ((text.size() + kWB6PieceLength - 1) / kWB6PieceLength != kWB6PieceCount)
        throw GeneratorError("a table text of unexpected length");
    out += "};\n\n} // namespace\n\nconst WB6GeneratedModule ";
    out += traits.variable;
    out += "{kPieces, \"" + build.buildId + "\", \"" + input + "\", \"" + expected + "\"};\n\n} // namespace vx\n";
    return out;
}

} // namespace vx::wb6gen
