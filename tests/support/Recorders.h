/*
 * Doubles for the prompt player and the launcher that record every request in public fields for
 * the test to inspect, and answer with values the test sets beforehand: the player keeps the
 * started paths and counts releases, and the launcher keeps opened documents and program calls.
 */
#pragma once
// Recording doubles of the prompt player and the launcher.

#include <string>
#include <vector>

#include "shell/Launcher.h"
#include "shell/PromptPlayer.h"
#include "shell/RunTimeError.h"

namespace vx::test {

class RecordingPromptPlayer final : public PromptPlayer {
public:
    void Start(const std::string& path) override {
        // failNext makes only the next Start throw and is then cleared, so each setting injects
        // one failure; the path of the failed start is not recorded.
        if (failNext) {
            failNext = false;
            throw RunTimeError(kUserErrorBase + 0x101, "PromptPlayer", "Cannot play the file");
        }
        started.push_back(path);
    }
    void Release() override { ++releases; }

    std::vector<std::string> started;
    int releases = 0;
    bool failNext = false;
};

class RecordingLauncher final : public Launcher {
public:
    struct Call {
        std::string program;
        std::vector<std::string> arguments;
        std::string workingFolder;
    };
    DocumentOpening OpenDocument(const std::string& path) override {
        documents.push_back(path);
        return opening;
    }
    bool StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& workingFolder) override {
        programs.push_back({program, arguments, workingFolder});
        return succeed;
    }

    std::vector<std::string> documents;
    std::vector<Call> programs;
    bool succeed = true;                               // of StartProgram
    DocumentOpening opening = DocumentOpening::Opened; // of OpenDocument
};

} // namespace vx::test
