#pragma once
// Plays one spoken prompt at a time, asynchronously.

#include <string>

namespace vx {

class PromptPlayer {
public:
    virtual ~PromptPlayer() = default;
    // Starts the file and returns at once; a prompt still playing is released (and so ends).
    // Throws RunTimeError when the file cannot be played (no decoder, no audio output).
    virtual void Start(const std::string& path) = 0;
    // Drops the current prompt, if any.
    virtual void Release() = 0;
};

} // namespace vx
