/*
 * Runs CBC with PKCS#7 padding and CMAC over three table sets passed in by reference: one to
 * encipher, one to decipher and one for the MAC. Each outer operation keeps its intermediates in a
 * WorkBuffers on the stack, which is zeroed on return or throw. Each sends any error through
 * RaiseUnder under its own source. The CMAC subkeys are derived on the first tag and kept until
 * ClearSubkeys, so the CMAC methods are not const.
 */
#include "cipher/R6Modes.h"

#include <algorithm>
#include <new>
#include <stdexcept>

#include "cipher/Codecs.h"
#include "cipher/PackageErrors.h"

namespace vx {

namespace {

const char* const kEncryptSource = "clsRndCrypt.R6CbcEncrypt";
const char* const kDecryptSource = "clsRndCrypt.R6CbcDecrypt";
const char* const kCmacSource = "clsRndCrypt.R6Cmac";

constexpr std::size_t kBlock = 16;

// The work buffers of one operation, wiped however the operation ends.
struct WorkBuffers {
    Bytes whole;
    Bytes output;
    Block16 chain{};
    Block16 in{};
    Block16 out{};

    WorkBuffers() = default;
    WorkBuffers(const WorkBuffers&) = delete;
    WorkBuffers& operator=(const WorkBuffers&) = delete;
    ~WorkBuffers() {
        WipeBytes(whole);
        WipeBytes(output);
        WipeBlock16(chain);
        WipeBlock16(in);
        WipeBlock16(out);
    }
};

// Raises the error being handled again, same number and description, under the given source.
[[noreturn]] void RaiseUnder(const char* source) {
    try {
        throw;
    } catch (const RunTimeError& e) {
        throw RunTimeError(e.Number(), source, e.Description());
    } catch (const std::bad_alloc&) {
        throw RunTimeError(7, source, "Out of memory.");
    } catch (const std::out_of_range&) {
        throw RunTimeError(9, source, "Subscript out of range.");
    }
}

void RequireIv(ByteView iv) {
    // The empty source is replaced with the caller's own when the caller's catch-all passes the
    // error through RaiseUnder.
    if (iv.size() != kBlock) throw RunTimeError(5, "", "Invalid procedure call or argument.");
}

} // namespace

R6Modes::R6Modes() : R6Modes(WB6DataEnc(), WB6DataDec(), WB6Mac()) {}

R6Modes::R6Modes(WB6TableSet& enc, WB6TableSet& dec, WB6TableSet& mac)
    : m_Enc(enc), m_Dec(dec), m_Mac(mac) {}

R6Modes::~R6Modes() { ClearSubkeys(); }

void R6Modes::ClearSubkeys() noexcept {
    WipeBlock16(m_CmacK1);
    WipeBlock16(m_CmacK2);
    m_CmacReady = false;
}

Bytes R6Modes::R6CbcEncrypt(ByteView plain, ByteView iv) const {
    try {
        WorkBuffers w;
        RequireIv(iv);
        const std::size_t n = plain.size();
        if (n == 0) return {};
        // pad is 1 to 16, never 0. Five plaintext bytes give pad 11: one block ending in eleven
        // 0x0B bytes. Sixteen bytes give pad 16 and a whole extra block of 0x10.
        const std::size_t pad = kBlock - n % kBlock;
        w.whole.resize(n + pad, static_cast<std::uint8_t>(pad));
        std::copy(plain.begin(), plain.end(), w.whole.begin());
        w.output.resize(w.whole.size());
        std::copy(iv.begin(), iv.end(), w.chain.begin());
        // Each block is XORed with the previous ciphertext block, or with the IV for the first, so
        // the blocks must go strictly in order.
        for (std::size_t at = 0; at < w.whole.size(); at += kBlock) {
            w.in = w.chain;
            XorBlock16(w.in.data(), &w.whole[at]);
            m_Enc.Block(w.in, w.out);
            std::copy(w.out.begin(), w.out.end(), w.output.begin() + static_cast<std::ptrdiff_t>(at));
            w.chain = w.out;
        }
        return std::move(w.output);
    } catch (...) {
        RaiseUnder(kEncryptSource);
    }
}

Bytes R6Modes::R6CbcDecrypt(ByteView cipher, ByteView iv) const {
    try {
        WorkBuffers w;
        const std::size_t n = cipher.size();
        if (n == 0 || n % kBlock != 0)
            throw CipherError(2840, kDecryptSource, "Ciphertext is not a non-empty multiple of 16 bytes.");
        RequireIv(iv);
        // Under the block function the ciphertext blocks are independent (only the XOR chains them),
        // so the whole ciphertext goes through it at once, straight into the output.
        w.output.resize(n);
        m_Dec.Blocks(cipher.data(), w.output.data(), n / kBlock);
        XorBlock16(w.output.data(), iv.data());
        for (std::size_t at = kBlock; at < n; at += kBlock) XorBlock16(&w.output[at], &cipher[at - kBlock]);
        const std::uint8_t p = w.output[n - 1];
        // n is at least 16, so a p of 1 to 16 never reaches before the start, and all p trailing
        // bytes must equal p.
        if (p == 0 || p > kBlock) throw PaddingInvalid(kDecryptSource);
        for (std::size_t i = n - p; i < n; ++i)
            if (w.output[i] != p) throw PaddingInvalid(kDecryptSource);
        w.output.resize(n - p);
        return std::move(w.output);
    } catch (...) {
        RaiseUnder(kDecryptSource);
    }
}

void R6Modes::R6CmacDouble(const Block16& in, Block16& out) noexcept {
    Block16 source = in;
    Block16 doubled;
    // Working from the last byte back, each byte takes as its low bit the top bit of the byte
    // after it. Working on a copy lets in and out be one block.
    for (std::size_t i = kBlock; i-- > 0;) {
        const std::uint8_t carry = i + 1 < kBlock ? static_cast<std::uint8_t>(source[i + 1] >> 7) : 0;
        doubled[i] = static_cast<std::uint8_t>((source[i] << 1) | carry);
    }
    // For example, 0x80 followed by fifteen zero bytes doubles to fifteen zero bytes and then
    // 0x87.
    if (source[0] & 0x80) doubled[kBlock - 1] ^= 0x87;
    out = doubled;
    WipeBlock16(source);
    WipeBlock16(doubled);
}

void R6Modes::R6CmacSubkeys() {
    if (m_CmacReady) return;
    Block16 zero{};
    Block16 l{};
    // K1 is the double of the MAC set's encryption of the zero block, and K2 is the double of K1.
    // The ready flag is set only once both are written.
    m_Mac.Block(zero, l);
    R6CmacDouble(l, m_CmacK1);
    R6CmacDouble(m_CmacK1, m_CmacK2);
    WipeBlock16(zero);
    WipeBlock16(l);
    m_CmacReady = true;
}

Bytes R6Modes::R6Cmac(ByteView message) {
    Block16 tag{};
    R6CmacBlock(message, tag);
    Bytes result(tag.begin(), tag.end());
    WipeBlock16(tag);
    return result;
}

void R6Modes::R6CmacBlock(ByteView message, Block16& tag) {
    try {
        WorkBuffers w;
        R6CmacSubkeys();
        const std::size_t n = message.size();
        if (n == 0) throw CipherError(2850, kCmacSource, "Cannot authenticate an empty byte array.");
        // For n = 20 there are two blocks, with lastAt 16 and r 4. For n = 32, lastAt is 16 and r
        // is 16. The zero-initialised chain absorbs every block before the last.
        const std::size_t blocks = (n + kBlock - 1) / kBlock;
        const std::size_t lastAt = (blocks - 1) * kBlock;
        for (std::size_t at = 0; at < lastAt; at += kBlock) {
            XorBlock16(w.chain.data(), &message[at]);
            m_Mac.Block(w.chain, w.chain);
        }
        const std::size_t r = n - lastAt; // 1 to 16 bytes in the last block
        std::copy_n(message.begin() + static_cast<std::ptrdiff_t>(lastAt), r, w.in.begin());
        // A full last block is masked with K1. A short one gets 0x80 right after its bytes, keeps
        // zeros after that from the initialised block, and is masked with K2.
        if (r == kBlock) {
            XorBlock16(w.in.data(), m_CmacK1.data());
        } else {
            w.in[r] = 0x80;
            XorBlock16(w.in.data(), m_CmacK2.data());
        }
        XorBlock16(w.in.data(), w.chain.data());
        m_Mac.Block(w.in, tag);
    } catch (...) {
        RaiseUnder(kCmacSource);
    }
}

} // namespace vx
