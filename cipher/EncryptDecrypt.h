#pragma once
// The line entry of the application: the database loaders decipher every line through it.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "cipher/RndCrypt.h"

namespace vx {

class LineCrypt {
public:
    using Factory = std::function<std::unique_ptr<RndCrypt>()>;

    // The factory makes the cipher object on first use; by default one over this build's modules.
    LineCrypt();
    explicit LineCrypt(Factory makeCryptObject);

    // EncryptStrn true: the RC3 v3 line of Text; false: the text of the RC3 v3 line Text, read as
    // Base64 leniently. The empty text gives the empty text. Errors pass to the caller; a failed
    // construction leaves no object and the next call tries again.
    std::string EncryptDecrypt(std::string_view Text, bool EncryptStrn);

    bool HasCryptObject() const noexcept { return CryptObject != nullptr; }

private:
    Factory m_Make;
    std::unique_ptr<RndCrypt> CryptObject;
};

} // namespace vx
