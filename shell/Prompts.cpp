/*
 * Sound names are joined to SoundsDir and started through the player. Every failure is logged as
 * "StartPlay " plus the path, whether Start throws or the player reports it later through the
 * handler set here.
 */
#include "shell/Prompts.h"

#include "shell/Files.h"
#include "shell/Paths.h"

namespace vx {

Prompts::Prompts(const Folders& folders, PromptPlayer& player, ErrorLog& log)
    : folders_(folders), player_(player), log_(log) {
    // The handler captures this, so it stays valid only while this Prompts exists.
    player_.SetFailureHandler([this](const std::string& path, const RunTimeError& error) { LogFailure(path, error); });
}

// Clearing the handler keeps a late failure from reaching a destroyed Prompts.
Prompts::~Prompts() { player_.SetFailureHandler(nullptr); }

void Prompts::PlaySound(const std::string& name) {
    const std::string path = JoinPath(folders_.SoundsDir, name);
    if (Exists(path, log_)) PlayFile(path);
}

void Prompts::PlayFile(const std::string& path) { StartPlay(path); }

void Prompts::StartPlay(const std::string& path) {
    try {
        player_.Start(path);
    } catch (const RunTimeError& error) {
        LogFailure(path, error); // the caller goes on without its prompt
    }
}

void Prompts::ReleasePlayer() { player_.Release(); }

void Prompts::LogFailure(const std::string& path, const RunTimeError& error) {
    log_.LogError("StartPlay " + PathText(path), error.Source(), error.Description());
}

} // namespace vx
