#pragma once
// Spoken prompts: mp3 files in SoundsDir, started and left to play on their own. One prompt at a
// time; a new one releases the one still playing.

#include <string>

#include "shell/ErrorLog.h"
#include "shell/Folders.h"
#include "shell/PromptPlayer.h"

namespace vx {

class Prompts {
public:
    Prompts(const Folders& folders, PromptPlayer& player, ErrorLog& log);
    ~Prompts();
    Prompts(const Prompts&) = delete;
    Prompts& operator=(const Prompts&) = delete;

    // Starts SoundsDir/name when that file exists; a missing file is silence without a log line.
    void PlaySound(const std::string& name);
    void PlayFile(const std::string& path);
    // Starts the file and returns at once. A file that cannot be played logs "StartPlay " + path,
    // whether the player finds out at once or later.
    void StartPlay(const std::string& path);
    // Drops the current prompt (shutdown).
    void ReleasePlayer();
    // Does nothing: prompts are never stopped early.
    void StopPlay() {}

private:
    void LogFailure(const std::string& path, const RunTimeError& error);

    const Folders& folders_;
    PromptPlayer& player_;
    ErrorLog& log_;
};

} // namespace vx
