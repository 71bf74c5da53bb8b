// Deciphering database lines: RC3 v3 lines of 150 plain characters through the application's line
// entry, and beside it OpenSSL doing the same work per line under the keys that the build's table
// sets hold: Base64 decoding, CMAC over the tagged bytes, a constant-time tag check and AES-256-CBC
// decryption with PKCS#7. Both sides are checked once, before timing, to give the same plaintext.

#include <benchmark/benchmark.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cipher/EncryptDecrypt.h"
#include "tools/wb6gen/TableGenerator.h"

#ifdef VORENTIX_BENCH_OPENSSL
#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/params.h>
#endif

namespace {

constexpr std::size_t kPlainLength = 150;
constexpr std::size_t kLineCount = 64;

// A program record of exactly 150 Windows-1252 characters; n varies it from line to line.
std::string PlainLine(std::size_t n) {
    std::string line = "Program " + std::to_string(n) + ",XTRA,3,Sample with \xB5g and caf\xE9,";
    for (std::size_t f = 1; line.size() < kPlainLength; ++f) line += std::to_string(f * 1234 + n) + "=180,";
    line.resize(kPlainLength);
    return line;
}

struct Corpus {
    std::vector<std::string> plain;
    std::vector<std::string> lines; // their RC3 v3 lines
};

const Corpus& TheCorpus() {
    static const Corpus corpus = [] {
        Corpus c;
        vx::LineCrypt crypt;
        for (std::size_t n = 0; n < kLineCount; ++n) {
            c.plain.push_back(PlainLine(n));
            c.lines.push_back(crypt.EncryptDecrypt(c.plain.back(), true));
        }
        return c;
    }();
    return corpus;
}

void CountLines(benchmark::State& state) {
    state.counters["lines/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_LineDecipher(benchmark::State& state) {
    const Corpus& corpus = TheCorpus();
    vx::LineCrypt crypt; // the cipher object and its tables are made by the first line, as at start-up
    for (std::size_t n = 0; n < kLineCount; ++n)
        if (crypt.EncryptDecrypt(corpus.lines[n], false) != corpus.plain[n]) {
            state.SkipWithError("a line did not decipher to its text");
            return;
        }
    std::size_t n = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(crypt.EncryptDecrypt(corpus.lines[n], false));
        n = (n + 1) % kLineCount;
    }
    CountLines(state);
}
BENCHMARK(BM_LineDecipher);

#ifdef VORENTIX_BENCH_OPENSSL

// The key-set file the table sets of this build were generated from.
std::optional<vx::wb6gen::KeySet> BuildKeys() {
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

void BM_LineDecipherOpenSsl(benchmark::State& state) {
    const Corpus& corpus = TheCorpus();
    const auto keys = BuildKeys();
    if (!keys) {
        state.SkipWithError("the key-set file of the build cannot be read");
        return;
    }
    OpenSslLines openssl(*keys);
    if (!openssl.Ready()) {
        state.SkipWithError("OpenSSL has no CMAC or AES-256-CBC");
        return;
    }
    for (std::size_t n = 0; n < kLineCount; ++n) {
        std::string text;
        if (!openssl.Decipher(corpus.lines[n], text) || text != corpus.plain[n]) {
            state.SkipWithError("OpenSSL did not decipher a line to its text");
            return;
        }
    }
    std::size_t n = 0;
    for (auto _ : state) {
        std::string text; // a new text per line, as the line entry returns one
        benchmark::DoNotOptimize(openssl.Decipher(corpus.lines[n], text));
        benchmark::DoNotOptimize(text);
        n = (n + 1) % kLineCount;
    }
    CountLines(state);
}
BENCHMARK(BM_LineDecipherOpenSsl);

#endif

} // namespace
