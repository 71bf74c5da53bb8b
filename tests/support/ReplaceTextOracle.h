#pragma once
// ReplaceText as it was before it was made linear: each replacement rebuilds the text, and the
// next search starts just before the replaced part, where an occurrence that it formed with its
// neighbours can begin. Quadratic; the linear one is held to its results.

#include <optional>
#include <string>
#include <string_view>

#include "shell/TextHelpers.h"

namespace vx::test {

inline std::size_t OracleFind(std::string_view text, std::string_view search, std::size_t from, bool ignoreCase) {
    return ignoreCase ? UpperCaseAnsi(text).find(UpperCaseAnsi(search), from) : text.find(search, from);
}

// Nothing when more than `mostReplacements` replacements would be needed.
inline std::optional<std::string> OracleReplaceText(std::string_view text, std::string_view search,
                                                    std::string_view replacement, bool ignoreCase,
                                                    std::size_t mostReplacements = SIZE_MAX) {
    std::string out(text);
    if (text.empty() || search.empty() || search.size() > text.size()) return out;
    const bool once = OracleFind(replacement, search, 0, ignoreCase) != std::string_view::npos;
    std::size_t at = OracleFind(out, search, 0, ignoreCase);
    for (std::size_t n = 0; at != std::string::npos; ++n) {
        if (n == mostReplacements) return std::nullopt;
        out.replace(at, search.size(), replacement);
        const std::size_t from = once ? at + replacement.size()
                                       : (at + 1 >= search.size() ? at + 1 - search.size() : 0);
        at = OracleFind(out, search, from, ignoreCase);
    }
    return out;
}

} // namespace vx::test
