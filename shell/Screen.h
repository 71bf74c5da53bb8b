#pragma once
// What the core needs of the windows: the message window (waits for OK), the yes/no window, the
// two status windows with their reply slots, one turn to the window system, and the system
// message box. The Qt windows implement it; tests use a scripted screen.

#include <string>

namespace vx {

// The two status windows: Splash (two lines) and SplashProgress (two lines and a progress bar).
enum class StatusWindow { Splash, SplashProgress };

// Faces of the message and yes/no windows; None shows neither.
enum class Face { Sad, Happy, None };

class Screen {
public:
    virtual ~Screen() = default;

    // The platform's own message box with an OK button; used when the error log cannot be written.
    virtual void SystemMessageBox(const std::string& text, const std::string& title) = 0;

    // Shows text in the message window with the happy (success) or sad face and returns when the
    // operator has pressed OK; the window system keeps running meanwhile.
    virtual void ShowMessage(const std::string& title, const std::string& text, bool success) = 0;

    // Shows the question in the yes/no window with the given face and returns "Yes" or "No" once
    // the operator has answered; the window system keeps running meanwhile. A question asked
    // meanwhile takes the window: the one it replaced before that one was answered gets "No", while
    // an answer already given stays with its own question.
    virtual std::string AskYesNo(const std::string& question, Face face) = 0;

    // Status windows. Line is 0 or 1.
    virtual void SetStatusLine(StatusWindow window, int line, const std::string& text) = 0;
    virtual void ShowStatus(StatusWindow window) = 0;
    virtual void HideStatus(StatusWindow window) = 0;
    // Progress bar of SplashProgress.
    virtual void SetProgress(int minimum, int maximum, int value) = 0;
    virtual void SetProgressVisible(bool visible) = 0;

    // Reply slot of a status window: "Exit" after a click on its logo, until a reader empties it.
    virtual std::string ReplySlot(StatusWindow window) = 0;
    virtual void SetReplySlot(StatusWindow window, const std::string& text) = 0;

    // One turn to the window system: process the events that are pending, then return.
    virtual void DoEvents() = 0;
};

} // namespace vx
