#pragma once
// CBC with PKCS#7 padding and CMAC over the white-box block functions. The cipher object holds one
// R6Modes: it carries that object's CMAC subkeys and wipes them when it is destroyed.
//
// The three outer operations wipe their work buffers on every path and raise every error that
// arises inside them again, same number and description, under their own source
// ("clsRndCrypt.R6CbcEncrypt", "clsRndCrypt.R6CbcDecrypt", "clsRndCrypt.R6Cmac").

#include "cipher/Bytes.h"
#include "cipher/WB6Core.h"

namespace vx {

class R6Modes {
public:
    // Over the table sets of this build.
    R6Modes();
    // Over other table sets (an encryption, a decryption and a MAC set), which must outlive this.
    R6Modes(WB6TableSet& enc, WB6TableSet& dec, WB6TableSet& mac);
    ~R6Modes();

    R6Modes(const R6Modes&) = delete;
    R6Modes& operator=(const R6Modes&) = delete;

    // The CBC operations read the IV whole and refuse one of another length than 16 bytes
    // (5, "Invalid procedure call or argument.").

    // n + (16 - n mod 16) bytes for n >= 1 plaintext bytes; the empty sequence for n = 0.
    Bytes R6CbcEncrypt(ByteView plain, ByteView iv) const;

    // Raises 2840 (length 0 or not a multiple of 16) and 2841 (bad padding).
    Bytes R6CbcDecrypt(ByteView cipher, ByteView iv) const;

    // The untruncated 16-byte CMAC tag; raises 2850 for the empty message.
    Bytes R6Cmac(ByteView message);
    // The same tag into a block of the caller's, who wipes it.
    void R6CmacBlock(ByteView message, Block16& tag);

    // Derives the subkeys K1 and K2 once; an error leaves them underived.
    void R6CmacSubkeys();
    bool CmacReady() const noexcept { return m_CmacReady; }

    // Zeroes the subkeys and marks them underived.
    void ClearSubkeys() noexcept;

    // out = in doubled in GF(2^128) (byte 0 most significant, Rb = 0x87).
    static void R6CmacDouble(const Block16& in, Block16& out) noexcept;

private:
    WB6TableSet& m_Enc;
    WB6TableSet& m_Dec;
    WB6TableSet& m_Mac;
    Block16 m_CmacK1{};
    Block16 m_CmacK2{};
    bool m_CmacReady = false;
};

} // namespace vx
