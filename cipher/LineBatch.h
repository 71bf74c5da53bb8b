#pragma once
// Deciphering many RC3 v3 lines in one call: the database loaders hand over their lines in batches,
// so that the block work of several lines runs side by side.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "cipher/RndCrypt.h"
#include "shell/RunTimeError.h"

namespace vx {

struct LineResult {
    std::string Text;
    std::optional<RunTimeError> Error;
};

// Deciphers each line exactly as LineCrypt::EncryptDecrypt(line, false) would: the same text,
// or the same error (number, source, description). No plaintext of a line is used before its
// tag has been checked. Safe to call from several threads at once. Out holds one result per line.
// The CMAC chains of up to 256 lines run side by side: batches of a few hundred lines go fastest,
// batches of 64 nearly as fast.
void DecryptLines(std::span<const std::string_view> Lines, std::span<LineResult> Out);

// The same over other modules (a cipher object of their own is made for every call).
void DecryptLines(std::span<const std::string_view> Lines, std::span<LineResult> Out,
                  const WhiteBoxModules& modules);

} // namespace vx
