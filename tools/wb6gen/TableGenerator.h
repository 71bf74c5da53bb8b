#pragma once
// The table generator: turns a key set into the three table sets of one build (blobs, their Base64
// texts in pieces, the build identifier and the known-answer vectors) and writes them as C++.

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "cipher/Bytes.h"
#include "tools/wb6gen/Aes256.h"

namespace vx::wb6gen {

// Raised for a malformed key-set file and for a build whose tables fail the generator's own checks.
class GeneratorError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct KeySet {
    Aes256Key cipher{}; // the encryption and decryption sets
    Aes256Key mac{};    // the MAC set
};

// Lines "cipher = <64 hex digits>" and "mac = <64 hex digits>", each once; blank lines and lines
// starting with "#" are ignored.
KeySet ParseKeySet(std::string_view text);

enum class SetKind { Decryption, Encryption, Mac };

// The 217,120-byte blob of one set: header (tag, format 6, zero reserved bytes, payload length,
// payload CRC-32), 13 rounds of T-tables and the final table.
Bytes BuildBlob(SetKind kind, const Aes256Key& key);

struct Build {
    std::string buildId; // 32 upper-case hexadecimal digits
    std::string katEnc;  // the encryption set's output for the build identifier
    std::string katMac;  // the MAC set's output for the build identifier
    std::string decText; // Base64 texts of the three blobs
    std::string encText;
    std::string macText;
};

// The build of a key set, the same for the same keys. Checks the tables against the plain AES-256
// before it returns.
Build GenerateBuild(const KeySet& keys);

std::string BlockToHex(const Block16& block);

// The C++ source of one generated module.
std::string ModuleSource(SetKind kind, const Build& build);

} // namespace vx::wb6gen
