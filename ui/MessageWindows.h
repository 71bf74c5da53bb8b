#pragma once
// The small windows that talk to the operator: the message window (MsgForm), the yes/no window
// (MsgFormYesNo) and the two status windows (Splash, SplashProgress). They have no title bar and
// are never modal; an answer is left in the window's reply slot for the caller to read.

#include <QDialog>
#include <QString>

#include "shell/Screen.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace vx {

class Picture;
class TwipsLayout;

class SmallWindow : public QDialog {
    Q_OBJECT
public:
    // The reply slot: "Ok", "Yes", "No" or "Exit", empty until the window answers.
    const QString& ReplySlot() const { return slot_; }
    void SetReplySlot(const QString& text) { slot_ = text; }

    // Places the window in the middle of the owner (or of the screen, without one).
    void CentreOn(const QWidget* owner);

signals:
    // The window has answered: the reply is in the slot now, until the next show clears it.
    void Answered(const QString& reply);

protected:
    // neutralAnswer: what a close by other means than the buttons (Escape, the window manager)
    // answers, so that a wait never outlives its window; empty: such a close is refused.
    SmallWindow(const char* name, int widthTwips, int heightTwips, bool logoIsButton, const char* neutralAnswer,
                QWidget* parent);

    void reject() override;
    void closeEvent(QCloseEvent* event) override;

    QLabel* AddLabel(const char* name, int left, int top, int width, int height);
    QPushButton* AddButton(const char* name, const char* caption, int left, int top);
    // Answers, hides the window and gives the window system its turn.
    void Answer(const QString& reply);

    TwipsLayout* layout_;
    Picture* logo_;

private:
    QString slot_;
    QString neutral_;
};

// The message or question with one of the two faces.
class FaceWindow : public SmallWindow {
    Q_OBJECT
public:
    void SetText(const QString& text, Face face);

protected:
    FaceWindow(const char* name, int heightTwips, const char* neutralAnswer, int labelLeft, int labelWidth,
               int labelHeight, QWidget* parent);

private:
    Picture* faces_[2]; // sad and happy, one above the other
    QLabel* label_;
};

// A close by other means than OK counts as OK.
class MsgForm final : public FaceWindow {
    Q_OBJECT
public:
    explicit MsgForm(QWidget* parent = nullptr);
};

// A close by other means than the buttons counts as No.
class MsgFormYesNo final : public FaceWindow {
    Q_OBJECT
public:
    explicit MsgFormYesNo(QWidget* parent = nullptr);
};

// Splash shows two lines; SplashProgress adds a progress bar. A click on the logo asks the
// running operation to stop ("Exit"); the window stays until that operation hides it.
class SplashForm final : public SmallWindow {
    Q_OBJECT
public:
    SplashForm(bool withProgress, QWidget* parent = nullptr);
    void SetLine(int line, const QString& text);
    QProgressBar* ProgressBar() const { return progress_; }

private:
    QLabel* lines_[2];
    QProgressBar* progress_ = nullptr;
};

} // namespace vx
