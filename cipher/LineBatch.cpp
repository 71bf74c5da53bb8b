#include "cipher/LineBatch.h"

#include <cassert>

#include "cipher/EncryptDecrypt.h"

namespace vx {

void DecryptLines(std::span<const std::string_view> Lines, std::span<LineResult> Out) {
    DecryptLines(Lines, Out, WhiteBoxModules::ThisBuild());
}

void DecryptLines(std::span<const std::string_view> Lines, std::span<LineResult> Out,
                  const WhiteBoxModules& modules) {
    assert(Lines.size() == Out.size());
    LineCrypt crypt([&modules] { return std::make_unique<RndCrypt>(MakeSystemRandomSource(), modules); });
    for (std::size_t i = 0; i < Lines.size(); ++i) {
        Out[i] = {};
        try {
            Out[i].Text = crypt.EncryptDecrypt(Lines[i], false);
        } catch (const RunTimeError& e) {
            Out[i].Error = e;
        }
    }
}

} // namespace vx
