#pragma once
// Database files as the installation holds them: one RC3 v3 line per text, enciphered under this
// build's own tables, lines ended by CR LF.

#include <string>
#include <vector>

#include "cipher/EncryptDecrypt.h"

namespace vx::test {

// One line entry for the whole test program: making the cipher object checks its tables once.
inline LineCrypt& BuildCrypt() {
    static LineCrypt crypt;
    return crypt;
}

// The file bytes: every non-empty text enciphered, empty texts left empty.
inline std::string EncipheredFile(const std::vector<std::string>& lines) {
    std::string file;
    for (const std::string& line : lines) file += BuildCrypt().EncryptDecrypt(line, true) + "\r\n";
    return file;
}

} // namespace vx::test
