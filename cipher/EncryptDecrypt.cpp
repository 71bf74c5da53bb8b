/*
 * Makes its single cipher object lazily and routes each line through RndCryptLevel2, swapping
 * codes 1 (text) and 3 (Base64) between the two directions.
 */
#include "cipher/EncryptDecrypt.h"

namespace vx {

LineCrypt::LineCrypt() : LineCrypt([] { return std::make_unique<RndCrypt>(); }) {}
LineCrypt::LineCrypt(Factory makeCryptObject) : m_Make(std::move(makeCryptObject)) {}

std::string LineCrypt::EncryptDecrypt(std::string_view Text, bool EncryptStrn) {
    if (!CryptObject) CryptObject = m_Make();
    return EncryptStrn ? CryptObject->RndCryptLevel2(Text, 1, 3, true) : CryptObject->RndCryptLevel2(Text, 3, 1, true);
}

} // namespace vx
