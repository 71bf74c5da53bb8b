#pragma once
// Plays one spoken prompt at a time, asynchronously.

#include <functional>
#include <string>

#include "shell/RunTimeError.h"

namespace vx {

class PromptPlayer {
public:
    // Told of a prompt that turned out unplayable after Start had returned.
    using FailureHandler = std::function<void(const std::string& path, const RunTimeError& error)>;

    virtual ~PromptPlayer() = default;
    // Starts the file and returns at once; a prompt still playing is released (and so ends).
    // Throws RunTimeError when the file cannot be played (no decoder, no audio output).
    virtual void Start(const std::string& path) = 0;
    // Drops the current prompt, if any.
    virtual void Release() = 0;

    void SetFailureHandler(FailureHandler handler) { onFailure_ = std::move(handler); }
    // For players that learn of a failure only later (decoding runs in the background): each
    // failure of the current prompt is reported once, here or by Start's exception, never both.
    void ReportFailure(const std::string& path, const RunTimeError& error) {
        if (onFailure_) onFailure_(path, error);
    }

private:
    FailureHandler onFailure_;
};

} // namespace vx
