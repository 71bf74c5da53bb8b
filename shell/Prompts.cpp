#include "shell/Prompts.h"

namespace vx {

Prompts::Prompts(const Folders& folders, PromptPlayer& player, ErrorLog& log)
    : folders_(folders), player_(player), log_(log) {}
Prompts::~Prompts() = default;
void Prompts::PlaySound(const std::string&) {}
void Prompts::PlayFile(const std::string&) {}
void Prompts::StartPlay(const std::string&) {}
void Prompts::ReleasePlayer() {}
void Prompts::LogFailure(const std::string&, const RunTimeError&) {}

} // namespace vx
