#pragma once
// The screen of the core on Qt windows: the message, yes/no and status windows, the system
// message box and the turns to the window system. A wait for an answer is a nested loop that
// sleeps until events arrive and reads the reply slot (a question: its own answer) after each of them.

#include <QPointer>
#include <QString>
#include <map>

#include "shell/Screen.h"

class QWidget;

namespace vx {

class FaceWindow;
class MsgForm;
class MsgFormYesNo;
class SplashForm;

class QtScreen final : public Screen {
public:
    QtScreen();
    ~QtScreen() override;
    QtScreen(const QtScreen&) = delete;
    QtScreen& operator=(const QtScreen&) = delete;

    // The main window: the small windows stay above it, and Splash is centred on it.
    void SetOwner(QWidget* owner);
    // The style sheet of the yes/no window, which is made on its first use.
    void SetQuestionStyleSheet(const QString& sheet) { questionSheet_ = sheet; }

    void SystemMessageBox(const std::string& text, const std::string& title) override;
    void ShowMessage(const std::string& title, const std::string& text, bool success) override;
    std::string AskYesNo(const std::string& question, Face face) override;
    void SetStatusLine(StatusWindow window, int line, const std::string& text) override;
    void ShowStatus(StatusWindow window) override;
    void HideStatus(StatusWindow window) override;
    void SetProgress(int minimum, int maximum, int value) override;
    void SetProgressVisible(bool visible) override;
    std::string ReplySlot(StatusWindow window) override;
    void SetReplySlot(StatusWindow window, const std::string& text) override;
    void DoEvents() override;

    MsgForm& Message();
    // The yes/no window, made on its first use.
    MsgFormYesNo& Question();
    bool HasQuestion() const { return !question_.isNull(); }
    SplashForm& Status(StatusWindow window);

    // Ends every wait at once, for the end of the process.
    void StopWaiting() { stopped_ = true; }

private:
    // Shows the message or question with an empty reply slot, and gives the window system a turn.
    void Present(FaceWindow& window, const std::string& text, Face face);
    template <class Done> void WaitUntil(Done done);

    QPointer<QWidget> owner_;
    QPointer<MsgForm> message_;
    QPointer<MsgFormYesNo> question_;
    QPointer<SplashForm> splash_;
    QPointer<SplashForm> splashProgress_;
    QString questionSheet_;
    bool stopped_ = false;
    int questionsAsked_ = 0;
    int questionShown_ = 0;          // the question in the yes/no window until it is answered, else 0
    std::map<int, QString> answers_; // by question, until its wait reads it
};

} // namespace vx
