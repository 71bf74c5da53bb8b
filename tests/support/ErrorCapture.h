#pragma once
// Runs a callable and hands back the run-time error it raised, if any, for checks of number,
// source and description.

#include <optional>
#include <utility>

#include "shell/RunTimeError.h"

namespace vx::test {

template <typename F>
std::optional<RunTimeError> CaptureError(F&& f) {
    try {
        std::forward<F>(f)();
    } catch (const RunTimeError& e) {
        return e;
    }
    return std::nullopt;
}

} // namespace vx::test
