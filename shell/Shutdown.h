#pragma once
// The exit question and the shutdown. Nothing is sent to the generator and the port is not
// closed: the generator goes on with what it runs.

#include "shell/ErrorLog.h"
#include "shell/Prompts.h"
#include "shell/Screen.h"

namespace vx {

inline constexpr const char* kExitQuestion = "Are you sure you want to exit?";

// What the shutdown asks of the windows.
class ShutdownHost {
public:
    virtual ~ShutdownHost() = default;
    // Closes the windows, the main window last.
    virtual void UnloadAllForms() = 0;
    // Ends the process at once; the real host does not return.
    virtual void EndProcess() = 0;
};

class Shutdown {
public:
    Shutdown(Screen& screen, Prompts& prompts, ErrorLog& log, ShutdownHost& host, float& replyTimeout)
        : screen_(screen), prompts_(prompts), log_(log), host_(host), replyTimeout_(replyTimeout) {}

    // File > Exit, Ctrl+Q and the operator's close: asks, and shuts down on "Yes". The question
    // lets the window system run, so a second request may ask again from inside the first; once
    // one of them has started the shutdown, the others return without a word.
    void mnuExit_Click();

    // Shows "Exiting Vorentix", releases the prompt player, closes the windows and ends the
    // process. An error on the way is logged and the process ends all the same.
    void ShutDownVorentix();

    bool Started() const { return started_; }

private:
    Screen& screen_;
    Prompts& prompts_;
    ErrorLog& log_;
    ShutdownHost& host_;
    float& replyTimeout_;
    bool started_ = false;
};

} // namespace vx
