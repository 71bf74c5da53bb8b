/*
 * Builds the RunTimeError values that package decryption raises: 2830 to 2833 for the checks of
 * size, header, ciphertext length and tag, all under the DecryptPackage source, and 2841 for
 * padding under whatever source the caller passes.
 */
#pragma once
// The errors of a package that does not decipher, for the one-line and the batch path alike.

#include <cstddef>
#include <string>

#include "cipher/Bytes.h"

namespace vx {

inline constexpr const char* kDecryptPackageSource = "clsRndCrypt.DecryptPackage";

// The count goes into the text in decimal, so a 40-byte package gives "... Decoded bytes=40.".
inline RunTimeError PackageTooShort(std::size_t bytes) {
    return CipherError(2830, kDecryptPackageSource,
                       "Encrypted RC3 v3 line is too short. Decoded bytes=" + std::to_string(bytes) + ".");
}

inline RunTimeError PackageOfAnotherVersion() {
    return CipherError(2831, kDecryptPackageSource, "Input is not an RC3 version-3 encrypted line.");
}

inline RunTimeError PackageLengthInvalid() {
    return CipherError(2832, kDecryptPackageSource, "RC3 v3 ciphertext length is invalid.");
}

inline RunTimeError PackageNotAuthentic() {
    return CipherError(2833, kDecryptPackageSource,
                       "Encrypted line authentication failed. The line is corrupt, modified, or belongs to a "
                       "different v6 key set.");
}

inline RunTimeError PaddingInvalid(std::string source) {
    return CipherError(2841, std::move(source), "Invalid PKCS#7 padding.");
}

} // namespace vx
