#include "ui/QtScreen.h"

#include <QCoreApplication>
#include <QAbstractButton>
#include <QFontMetrics>
#include <QGridLayout>
#include <QIcon>
#include <QMessageBox>
#include <QSpacerItem>
#include <QProgressBar>
#include <utility>

#include "ui/Look.h"
#include "ui/MessageWindows.h"
#include "ui/QtText.h"

namespace vx {
namespace {

// Room that a title bar takes besides its text: the window icon and the window buttons.
constexpr int kTitleBarButtons = 160;

} // namespace

QtScreen::QtScreen()
    : message_(new MsgForm), splash_(new SplashForm(false)), splashProgress_(new SplashForm(true)) {}

QtScreen::~QtScreen() {
    // The owner deletes the windows it holds; the others go here.
    delete message_.data();
    delete question_.data();
    delete splash_.data();
    delete splashProgress_.data();
}

void QtScreen::SetOwner(QWidget* owner) {
    owner_ = owner;
    for (QWidget* window : {static_cast<QWidget*>(message_.data()), static_cast<QWidget*>(question_.data()),
                            static_cast<QWidget*>(splash_.data()), static_cast<QWidget*>(splashProgress_.data())})
        if (window) window->setParent(owner, window->windowFlags());
}

MsgForm& QtScreen::Message() { return *message_; }

SplashForm& QtScreen::Status(StatusWindow window) {
    return window == StatusWindow::Splash ? *splash_ : *splashProgress_;
}

MsgFormYesNo& QtScreen::Question() {
    if (!question_) {
        question_ = new MsgFormYesNo(owner_);
        if (!questionSheet_.isEmpty()) question_->setStyleSheet(questionSheet_);
        // Kept at once: a question asked in the same turn clears the slot before the first one's
        // wait reads it.
        QObject::connect(question_.data(), &SmallWindow::Answered, question_.data(), [this](const QString& reply) {
            if (questionShown_ != 0) answers_[std::exchange(questionShown_, 0)] = reply;
        });
    }
    return *question_;
}

template <class Done> void QtScreen::WaitUntil(Done done) {
    while (!done() && !stopped_) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void QtScreen::SystemMessageBox(const std::string& text, const std::string& title) {
    QMessageBox box(QMessageBox::NoIcon, DisplayText(title), DisplayText(text), QMessageBox::Ok, owner_);
    box.setObjectName("SystemMessageBox");
    // The text may quote a damaged database line or an error-log line: shown as it is, not as markup.
    box.setTextFormat(Qt::PlainText);
    // The style's stock picture on OK clashes with every other window of the application.
    for (QAbstractButton* button : box.buttons()) button->setIcon(QIcon());
    // The box sizes itself by its text; a longer title ("Please use the 'OK' button to exit.") must
    // not be cut by the window frame, which also carries the window buttons.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        QFont titleFont = box.font();
        titleFont.setBold(true);
        const int titleWidth = QFontMetrics(titleFont).horizontalAdvance(box.windowTitle()) + kTitleBarButtons;
        grid->addItem(new QSpacerItem(titleWidth, 0, QSizePolicy::Fixed, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                      grid->columnCount());
    }
    box.exec();
}

void QtScreen::Present(FaceWindow& window, const std::string& text, Face face) {
    window.SetText(DisplayText(text), face);
    window.SetReplySlot(QString());
    window.adjustSize();
    window.CentreOn(nullptr);
    window.show();
    window.raise();
    window.activateWindow();
    DoEvents();
}

void QtScreen::ShowMessage(const std::string& title, const std::string& text, bool success) {
    MsgForm& window = Message();
    window.setWindowTitle(DisplayText(title));
    Present(window, text, success ? Face::Happy : Face::Sad);
    // Only "Ok" ends the wait; a message shown from inside the wait takes the same slot, so one OK
    // ends both.
    WaitUntil([&window] { return window.ReplySlot() == QStringLiteral("Ok"); });
}

std::string QtScreen::AskYesNo(const std::string& question, Face face) {
    MsgFormYesNo& window = Question();
    const int asked = ++questionsAsked_;
    // A question that still waits for its answer loses the window to this one: it was never answered.
    if (questionShown_ != 0) answers_[questionShown_] = QStringLiteral("No");
    questionShown_ = asked;
    Present(window, question, face);
    WaitUntil([this, asked] { return answers_.contains(asked); });
    const auto answer = answers_.extract(asked);
    if (!answer) { // the end of the process ended the wait
        if (questionShown_ == asked) questionShown_ = 0;
        return "No";
    }
    return FromQString(answer.mapped());
}

void QtScreen::SetStatusLine(StatusWindow window, int line, const std::string& text) {
    Status(window).SetLine(line, DisplayText(text));
}

void QtScreen::ShowStatus(StatusWindow window) {
    SplashForm& form = Status(window);
    form.adjustSize();
    form.CentreOn(window == StatusWindow::Splash ? owner_.data() : nullptr);
    form.show();
    form.raise();
}

void QtScreen::HideStatus(StatusWindow window) { Status(window).hide(); }

void QtScreen::SetProgress(int minimum, int maximum, int value) {
    QProgressBar* bar = splashProgress_->ProgressBar();
    bar->setRange(minimum, maximum);
    bar->setValue(value);
}

void QtScreen::SetProgressVisible(bool visible) { splashProgress_->ProgressBar()->setVisible(visible); }

std::string QtScreen::ReplySlot(StatusWindow window) { return FromQString(Status(window).ReplySlot()); }

void QtScreen::SetReplySlot(StatusWindow window, const std::string& text) { Status(window).SetReplySlot(ToQString(text)); }

void QtScreen::DoEvents() { QCoreApplication::processEvents(); }

} // namespace vx
