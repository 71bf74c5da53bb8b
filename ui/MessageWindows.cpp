/*
 * Builds the operator's small frameless, modeless windows on one base class. SmallWindow sets up a
 * fixed-size twips layout with a background and the logo, and adds centred labels and buttons. Its
 * Answer records the reply, signals it and hides the window. FaceWindow adds the sad and happy
 * pictures in one place over one message label, and MsgForm and MsgFormYesNo add buttons that
 * answer with their own word. SplashForm adds two status lines and, in the progress variant, a
 * hidden bar; a click on its logo only sets the reply slot to "Exit" and leaves the window open
 * for the running operation to read and close.
 */
#include "ui/MessageWindows.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

#include "ui/Look.h"
#include "ui/TwipsLayout.h"
#include "ui/Widgets.h"

namespace vx {
namespace {

// The point size shared by every label and button this file adds.
constexpr double kTextPoints = 15.6;

} // namespace

SmallWindow::SmallWindow(const char* name, int widthTwips, int heightTwips, bool logoIsButton,
                         const char* neutralAnswer, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), neutral_(QString::fromLatin1(neutralAnswer)) {
    // Runs before the Artwork lookups that follow in this constructor.
    InitArtwork();
    setObjectName(name);
    setWindowTitle(QString());
    setModal(false);
    UseTextColour(this);
    layout_ = new TwipsLayout(this, widthTwips, heightTwips);
    // Fixes the window at the layout's design size, so the operator cannot resize it.
    layout_->setSizeConstraint(QLayout::SetFixedSize);
    // The background is created first, so every control created after it is drawn above it as a
    // later sibling.
    auto* background = new Picture(Artwork("window.svg"), false, this);
    background->setObjectName("Background");
    layout_->Place(background, 0, 0, widthTwips, heightTwips);
    logo_ = new Picture(Artwork("logo.svg"), logoIsButton, this);
    logo_->setObjectName("Image6_0");
    layout_->Place(logo_, 3720, 480, 1410, 345);
}

// The area is the owner's frame while the owner is shown, and otherwise the screen this window is
// on, falling back to the primary screen. Subtracting the window's own centre places its middle on
// the area's middle: an area centred at (683, 384) and a 400 x 200 window, whose rect centre is
// (199, 99), give a position of (484, 285).
void SmallWindow::CentreOn(const QWidget* owner) {
    const QRect area = owner && owner->isVisible() ? owner->frameGeometry()
                                                   : (screen() ? screen() : QGuiApplication::primaryScreen())->availableGeometry();
    move(area.center() - rect().center());
}

QLabel* SmallWindow::AddLabel(const char* name, int left, int top, int width, int height) {
    // The "-" is only a placeholder until the caller sets the text. Word wrap lets a long name run
    // over several lines inside the fixed box.
    auto* label = new FittingLabel(QStringLiteral("-"), this);
    label->setTextFormat(Qt::PlainText); // texts hold program names and paths, never markup
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    layout_->Place(label, left, top, width, height, ArialFont(kTextPoints));
    return label;
}

QPushButton* SmallWindow::AddButton(const char* name, const char* caption, int left, int top) {
    auto* button = new QPushButton(QString::fromLatin1(caption), this);
    button->setObjectName(name);
    layout_->Place(button, left, top, 1215, 525, ArialFont(kTextPoints));
    return button;
}

// The slot is filled before the signal, so a receiver that reads ReplySlot sees the new answer.
// processEvents lets the hide take effect before control returns to whoever is waiting.
void SmallWindow::Answer(const QString& reply) {
    slot_ = reply;
    emit Answered(reply);
    hide();
    QCoreApplication::processEvents();
}

// Escape reaches this method. With no neutral answer nothing happens and the window stays open,
// which is how the splash windows, built with "", refuse it.
void SmallWindow::reject() {
    if (!neutral_.isEmpty()) Answer(neutral_);
}

// The close itself is always refused. A visible window is routed through reject instead, so the
// close box gives the neutral answer and the hiding is done by Answer.
void SmallWindow::closeEvent(QCloseEvent* event) {
    event->ignore();
    if (isVisible()) reject();
}

FaceWindow::FaceWindow(const char* name, int heightTwips, const char* neutralAnswer, int labelLeft, int labelWidth,
                       int labelHeight, QWidget* parent)
    : SmallWindow(name, 8868, heightTwips, false, neutralAnswer, parent) {
    const char* art[2] = {"sad.svg", "happy.svg"};
    for (int i = 0; i < 2; ++i) {
        faces_[i] = new Picture(Artwork(art[i]), false, this);
        faces_[i]->setObjectName(QStringLiteral("Image1_%1").arg(i));
        // Both faces share the same place, and SetText shows only the one that matches.
        layout_->Place(faces_[i], 240, 240, 855, i == 0 ? 855 : 840);
    }
    label_ = AddLabel("Label1", labelLeft, 1200, labelWidth, labelHeight);
}

void FaceWindow::SetText(const QString& text, Face face) {
    // Shows the picture that matches face and hides the other.
    faces_[0]->setVisible(face == Face::Sad);
    faces_[1]->setVisible(face == Face::Happy);
    label_->setText(text);
}

// The label runs from 1200 to 2535 twips, above the OK button at 2760. "Ok" is the neutral answer.
MsgForm::MsgForm(QWidget* parent) : FaceWindow("MsgForm", 3540, "Ok", 360, 7935, 1335, parent) {
    QPushButton* ok = AddButton("Command1", "OK", 3960, 2760);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] { Answer(QStringLiteral("Ok")); });
}

// The question ends well above the buttons: a long program name fills every line of it.
MsgFormYesNo::MsgFormYesNo(QWidget* parent) : FaceWindow("MsgFormYesNo", 2928, "No", 1320, 6255, 840, parent) {
    QPushButton* yes = AddButton("Command1", "Yes", 3000, 2160);
    QPushButton* no = AddButton("Command2", "No", 4920, 2160);
    // Yes is the default button, so Enter answers Yes while a close by other means answers No.
    yes->setDefault(true);
    connect(yes, &QPushButton::clicked, this, [this] { Answer(QStringLiteral("Yes")); });
    connect(no, &QPushButton::clicked, this, [this] { Answer(QStringLiteral("No")); });
}

SplashForm::SplashForm(bool withProgress, QWidget* parent)
    : SmallWindow(withProgress ? "SplashProgress" : "Splash", 8856, 2928, true, "", parent) {
    // tops[withProgress] chooses the rows. Splash puts its lines at 1200 and 2040; SplashProgress
    // raises them to 1080 and 1800, so that they start above the bar at 2400.
    const int tops[2][2] = {{1200, 2040}, {1080, 1800}};
    for (int i = 0; i < 2; ++i)
        lines_[i] = AddLabel(i == 0 ? "Label1_0" : "Label1_1", 120, tops[withProgress][i], 8655, 615);
    if (withProgress) {
        progress_ = new QProgressBar(this);
        progress_->setObjectName("ProgressBar1");
        progress_->setTextVisible(false);
        progress_->hide();
        layout_->Place(progress_, 600, 2400, 7815, 255);
    }
    // The slot is set directly rather than through Answer. No Answered signal is sent and the
    // window is not hidden.
    connect(logo_, &Picture::clicked, this, [this] {
        SetReplySlot(QStringLiteral("Exit"));
        QCoreApplication::processEvents();
    });
}

// Any line number other than 0 goes to the second label, so an index outside the two lines is
// never used.
void SplashForm::SetLine(int line, const QString& text) { lines_[line == 0 ? 0 : 1]->setText(text); }

} // namespace vx
