/*
 * Asks the exit question and, on "Yes", shows the exit status, releases the prompt player, closes
 * the windows and ends the process. started_ stops nested requests from asking again or shutting
 * down twice.
 */
#include "shell/Shutdown.h"

#include <exception>

#include "shell/RunTimeError.h"

namespace vx {

void Shutdown::mnuExit_Click() {
    if (started_) return;
    prompts_.PlaySound("Exit.mp3");
    const std::string reply = screen_.AskYesNo(kExitQuestion, Face::Happy);
    // AskYesNo runs the window system, so a nested request may already have started the shutdown;
    // if so, this answer is dropped.
    if (started_) return;
    if (reply == "Yes") {
        ShutDownVorentix();
    } else {
        prompts_.PlaySound("No.mp3");
    }
}

void Shutdown::ShutDownVorentix() {
    started_ = true;
    try {
        screen_.SetStatusLine(StatusWindow::Splash, 0, "Exiting Vorentix");
        screen_.SetStatusLine(StatusWindow::Splash, 1, "");
        screen_.ShowStatus(StatusWindow::Splash);
        screen_.DoEvents();
        replyTimeout_ = 1.0f;
        // Files are opened and closed within one operation, so none is open here.
        prompts_.ReleasePlayer();
        host_.UnloadAllForms();
    } catch (const RunTimeError& e) {
        log_.LogError("ShutDownVorentix", e.Source(), e.Description());
    } catch (const std::exception& e) {
        log_.LogError("ShutDownVorentix", "Vorentix", e.what());
    }
    // Runs whether or not a step above threw.
    host_.EndProcess();
}

} // namespace vx

