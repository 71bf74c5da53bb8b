#pragma once
// OpenSSL doing the work of the line entry for one RC3 v3 line, under the keys that the build's
// table sets hold: Base64 decoding, CMAC over the tagged bytes, a constant-time tag check and
// AES-256-CBC decryption with PKCS#7, through EVP on one thread. The yardstick of the benchmarks
// that decipher database lines.

#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/params.h>

#include "tools/wb6gen/TableGenerator.h"

namespace vx::bench {

// The key-set file the table sets of this build were generated from.
inline std::optional<vx::wb6gen::KeySet> BuildKeys() {
    std::ifstream in(VORENTIX_BENCH_KEYS, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    try {
        return vx::wb6gen::ParseKeySet(text.str());
    } catch (const vx::wb6gen::GeneratorError&) {
        return std::nullopt;
    }
}

// The same package checks and work as the cipher object's, with the CMAC and cipher contexts keyed
// once and reset per line (as ours keeps its tables and subkeys).
class OpenSslLines {
public:
    explicit OpenSslLines(const vx::wb6gen::KeySet& keys)
        : mac_(EVP_MAC_fetch(nullptr, "CMAC", nullptr)), macCtx_(mac_ ? EVP_MAC_CTX_new(mac_) : nullptr),
          cipher_(EVP_CIPHER_fetch(nullptr, "AES-256-CBC", nullptr)), cipherCtx_(EVP_CIPHER_CTX_new()) {
        char macCipher[] = "AES-256-CBC";
        const OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_CIPHER, macCipher, 0),
                                     OSSL_PARAM_construct_end()};
        ready_ = macCtx_ && cipher_ && cipherCtx_ &&
                 EVP_MAC_init(macCtx_, keys.mac.data(), keys.mac.size(), params) == 1 &&
                 EVP_DecryptInit_ex2(cipherCtx_, cipher_, keys.cipher.data(), nullptr, nullptr) == 1;
    }
    ~OpenSslLines() {
        EVP_CIPHER_CTX_free(cipherCtx_);
        EVP_CIPHER_free(cipher_);
        EVP_MAC_CTX_free(macCtx_);
        EVP_MAC_free(mac_);
    }
    OpenSslLines(const OpenSslLines&) = delete;
    OpenSslLines& operator=(const OpenSslLines&) = delete;

    bool Ready() const { return ready_; }

    // The text of the line; false when any check fails.
    bool Decipher(const std::string& line, std::string& text) {
        package_.resize(line.size() / 4 * 3);
        int n = EVP_DecodeBlock(package_.data(), reinterpret_cast<const unsigned char*>(line.data()),
                                static_cast<int>(line.size()));
        if (n < 0) return false;
        n -= line.ends_with("==") ? 2 : line.ends_with('=') ? 1 : 0;
        if (n < 52 || CRYPTO_memcmp(package_.data(), "RC3\x03", 4) != 0 || (n - 36) % 16 != 0) return false;

        const unsigned char* tagged = package_.data();
        const std::size_t tagAt = static_cast<std::size_t>(n) - 16;
        unsigned char tag[16];
        std::size_t tagLength = 0;
        if (EVP_MAC_init(macCtx_, nullptr, 0, nullptr) != 1 || EVP_MAC_update(macCtx_, tagged, tagAt) != 1 ||
            EVP_MAC_final(macCtx_, tag, &tagLength, sizeof tag) != 1 || tagLength != sizeof tag ||
            CRYPTO_memcmp(tag, tagged + tagAt, sizeof tag) != 0)
            return false;

        const int cipherLength = n - 36;
        text.resize(static_cast<std::size_t>(cipherLength) + 16); // room for the block held back
        auto* out = reinterpret_cast<unsigned char*>(text.data());
        int part = 0;
        int last = 0;
        if (EVP_DecryptInit_ex2(cipherCtx_, nullptr, nullptr, tagged + 4, nullptr) != 1 ||
            EVP_DecryptUpdate(cipherCtx_, out, &part, tagged + 20, cipherLength) != 1 ||
            EVP_DecryptFinal_ex(cipherCtx_, out + part, &last) != 1)
            return false;
        text.resize(static_cast<std::size_t>(part + last));
        return true;
    }

private:
    EVP_MAC* mac_;
    EVP_MAC_CTX* macCtx_;
    EVP_CIPHER* cipher_;
    EVP_CIPHER_CTX* cipherCtx_;
    bool ready_ = false;
    std::vector<unsigned char> package_;
};

// The yardstick under the build's keys, or null once the benchmark has been skipped for want of it.
inline std::unique_ptr<OpenSslLines> OpenSslOrSkip(benchmark::State& state) {
    const auto keys = BuildKeys();
    if (!keys) {
        state.SkipWithError("the key-set file of the build cannot be read");
        return nullptr;
    }
    auto openssl = std::make_unique<OpenSslLines>(*keys);
    if (!openssl->Ready()) {
        state.SkipWithError("OpenSSL has no CMAC or AES-256-CBC");
        return nullptr;
    }
    return openssl;
}

} // namespace vx::bench
