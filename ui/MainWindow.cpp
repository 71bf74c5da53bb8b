/*
 * Builds the main window as a fixed form measured in twips: pictures, list boxes, text fields and
 * hidden controls are placed through a TwipsLayout, then the menu bar is added, then the form is
 * scaled to fit the screen. Most control and menu events are passed on as the window's own
 * signals, named after the control, and controllers installed elsewhere connect to them. The data
 * steps it runs are handed in after construction and do nothing until then. Closing goes through
 * the exit path unless UnloadAllForms or the session's end has set a flag first.
 */
#include "ui/MainWindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>
#include <algorithm>

#include "shell/Paths.h"
#include "ui/Look.h"
#include "ui/MessageWindows.h"
#include "ui/QtScreen.h"
#include "ui/QtText.h"
#include "ui/TestReportWindow.h"
#include "ui/TwipsLayout.h"
#include "ui/Widgets.h"

namespace vx {
namespace {

constexpr int kClientWidth = 20484; // twips
constexpr int kClientHeight = 11400;
// The point size of the labels, text fields and List2; the program list uses its own monospace
// size.
constexpr double kControlPoints = 15.6;

// An empty step is skipped, so the public load calls do nothing until the steps have been
// installed.
void Run(const std::function<void()>& step) {
    if (step) step();
}

} // namespace

MainWindow::MainWindow(AppState& state, QtScreen& screen, ErrorLog& log, Prompts& prompts, Launcher& launcher,
                       std::function<void(int)> endProcess)
    : state_(state), screen_(screen), log_(log),
      shutdown_(screen, prompts, log, *this, state.Generator.ReplyTimeout),
      outside_(state, screen, log, launcher, kThisHost, &bridges_), endProcess_(std::move(endProcess)) {
    InitArtwork();
    setObjectName("Main");
    UseTextColour(this);
    screen_.SetOwner(this);
    // Made before the controls so that ApplySkin and TestReport can reach it; as a child of this
    // window, it is deleted with the window.
    testReport_ = new TestReportWindow(this);
    BuildControls();
    BuildMenus();
    layout()->setSizeConstraint(QLayout::SetFixedSize); // a fixed border
    // ... which the window manager must not offer to maximise.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // Must come after BuildControls and BuildMenus, because it reads the layout's design size and
    // the menu bar's height.
    FitToScreen();
    // At a session's end the flag lets the close that follows pass closeEvent without asking the
    // operator.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this] { sessionEnding_ = true; });
}

MainWindow::~MainWindow() = default;

TestReportWindow& MainWindow::TestReport() { return *testReport_; }

// Every control is a child of the central widget and placed in twips through layout_. Later
// siblings are drawn above earlier ones, which is why they are created back to front.
void MainWindow::BuildControls() {
    auto* client = new QWidget(this);
    client->setObjectName("Client");
    client->setFont(ArialFont(12));
    setCentralWidget(client);
    layout_ = new TwipsLayout(client, kClientWidth, kClientHeight);
    const QFont font = ArialFont(kControlPoints);

    const auto picture = [&](const char* name, const char* art, bool button, int l, int t, int w, int h) {
        auto* p = new Picture(Artwork(art), button, client);
        p->setObjectName(name);
        layout_->Place(p, l, t, w, h);
        return p;
    };
    const auto label = [&](const char* name, const QString& text, Qt::Alignment align, int l, int t, int w, int h) {
        auto* lbl = PlainLabel(text, client);
        lbl->setObjectName(name);
        lbl->setAlignment(align);
        layout_->Place(lbl, l, t, w, h, font);
        return lbl;
    };
    const auto list = [&](const char* name, int l, int t, int w, int h, const QFont& f) {
        auto* box = new QListWidget(client);
        box->setObjectName(name);
        layout_->Place(box, l, t, w, h, f);
        return box;
    };

    // Back to front.
    Picture* background = picture("Image2", "background.svg", false, 0, 0, 20520, 11400);
    background->setToolTip(QStringLiteral("' Forces database refresh"));
    Picture* searchFrame = picture("Image10", "search-frame.svg", false, 510, 240, 8370, 765);
    picture("Image8", "duration-bar.svg", false, 480, 5520, 19605, 855);
    picture("Image9", "duration-frame.svg", false, 3840, 5640, 1830, 525);
    const char* presetArt[4] = {"preset-purifier.svg", "preset-zapper.svg", "preset-high.svg", "preset-low.svg"};
    // The left edges do not follow the order of presetArt: index 3 sits at 8640 and index 2 at
    // 12720, so from left to right the screen shows indices 0, 1, 3, 2 while each signal still
    // carries its own index.
    const int presetLeft[4] = {480, 4560, 12720, 8640};
    for (int i = 0; i < 4; ++i) {
        const QByteArray name = QStringLiteral("Image1_%1").arg(i).toLatin1();
        ui_.Image1[i] = picture(name.constData(), presetArt[i], true, presetLeft[i], 9840, 3795, 1350);
        // i is captured by value, so each button emits its own index.
        connect(ui_.Image1[i], &Picture::clicked, this, [this, i] { emit Image1_Click(i); });
    }
    picture("Image6_0", "logo.svg", false, 17160, 10080, 2268, 552);

    ui_.Text1_0 = new QLineEdit(client);
    ui_.Text1_0->setObjectName("Text1_0");
    ui_.Text1_0->setFrame(false); // the frame picture behind it is its border
    // The filter turns Return and Enter in this box into Text1_Enter.
    ui_.Text1_0->installEventFilter(this);
    layout_->Place(ui_.Text1_0, 600, 390, 8175, 465, font);
    // With the frame filtered as well, a click on the frame outside the edit box puts the focus
    // into the box.
    searchFrame->installEventFilter(this);

    Picture* search = picture("Image3", "search.svg", true, 8880, 240, 1425, 795);
    connect(search, &Picture::clicked, this, &MainWindow::Image3_Click);

    ui_.ListBoxW1 = new ProgramListBox(client);
    ui_.ListBoxW1->setObjectName("ListBoxW1");
    layout_->Place(ui_.ListBoxW1, 480, 1200, 9852, 4008, CourierFont(16.2));
    ui_.ListBoxW1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Mouse events reach the viewport, not the list widget itself, so the right-click filter has
    // to sit there.
    ui_.ListBoxW1->viewport()->installEventFilter(this);
    connect(ui_.ListBoxW1, &QListView::clicked, this, &MainWindow::ListBoxW1_Click);
    connect(ui_.ListBoxW1, &QListView::doubleClicked, this, &MainWindow::ListBoxW1_DblClick);

    Picture* add = picture("Image7", "add.svg", true, 10320, 1200, 1080, 4110);
    connect(add, &Picture::clicked, this, &MainWindow::Image7_Click);

    ui_.List2 = list("List2", 11400, 240, 7575, 5055, font);
    connect(ui_.List2, &QListWidget::itemDoubleClicked, this, &MainWindow::List2_DblClick);

    Picture* clear = picture("Image4", "clear.svg", true, 18960, 240, 1080, 2505);
    connect(clear, &Picture::clicked, this, &MainWindow::Image4_Click);
    Picture* save = picture("Image5", "save.svg", true, 18960, 2805, 1080, 2505);
    connect(save, &Picture::clicked, this, &MainWindow::Image5_Click);

    ui_.Label1_0 = label("Label1_0", QStringLiteral("-"), Qt::AlignRight | Qt::AlignVCenter, 4920, 5400, 2415, 375);
    ui_.Label1_0->hide();

    label("Label2_1", QStringLiteral("Frequency Duration"), Qt::AlignLeft | Qt::AlignVCenter, 720, 5760, 3255, 375);
    ui_.Text22_30 = new QLineEdit(QStringLiteral("180"), client);
    ui_.Text22_30->setObjectName("Text22_30");
    ui_.Text22_30->setFrame(false);
    ui_.Text22_30->setAlignment(Qt::AlignCenter);
    // The filter reports leaving this box as Text22_LostFocus.
    ui_.Text22_30->installEventFilter(this);
    layout_->Place(ui_.Text22_30, 3960, 5700, 1575, 360, font);

    const char* modeArt[2] = {"repeat.svg", "play-once.svg"};
    for (int i = 0; i < 2; ++i) {
        const QByteArray name = QStringLiteral("Image11_%1").arg(i).toLatin1();
        // Both mode pictures share one rectangle; hiding index 1 below leaves the repeat picture
        // showing at start.
        ui_.Image11[i] = picture(name.constData(), modeArt[i], true, 5880, 5640, 1110, 570);
        connect(ui_.Image11[i], &Picture::clicked, this, [this, i] { emit Image11_Click(i); });
    }
    ui_.Image11[1]->hide();

    ui_.Label1_14 = label("Label1_14", QStringLiteral("Frequencies: 0    Run Time 00:00:00"),
                          Qt::AlignRight | Qt::AlignVCenter, 12600, 5760, 7095, 390);
    ui_.Label1_14->setToolTip(QStringLiteral("Total run time"));

    ui_.RichTextBox17 = new QTextEdit(client);
    ui_.RichTextBox17->setObjectName("RichTextBox17");
    ui_.RichTextBox17->setAcceptRichText(false); // what the operator pastes shows as text, like the rest
    layout_->Place(ui_.RichTextBox17, 480, 6360, 19575, 3255, font);

    // Each caption is set into its button: its left edge is 120 twips further right, its top is
    // 300 lower (9840 to 10140) and its width is 300 less (3795 to 3495), so button 0 at 480 gets
    // its caption at 600.
    const int captionLeft[4] = {600, 4680, 12840, 8760};
    for (int i = 0; i < 4; ++i) {
        const QByteArray name = QStringLiteral("Label6_%1").arg(i).toLatin1();
        ui_.Label6[i] = label(name.constData(), QString(), Qt::AlignCenter, captionLeft[i], 10140, 3495, 855);
        // The caption lies on its button: a click on it is a click on the button.
        ui_.Label6[i]->setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    const char* tips[2] = {"' Forces database refresh", "' Hidden command to write commands to Vorentix2"};
    for (int i = 0; i < 2; ++i) {
        ui_.Command1[i] = new QPushButton(client);
        ui_.Command1[i]->setObjectName(QStringLiteral("Command1_%1").arg(i));
        ui_.Command1[i]->setToolTip(QString::fromLatin1(tips[i]));
        ui_.Command1[i]->hide();
        // The two hidden buttons are stacked 360 twips apart at the left edge: tops 3840 and 4200.
        layout_->Place(ui_.Command1[i], 0, 3840 + 360 * i, 375, 375);
        connect(ui_.Command1[i], &QPushButton::clicked, this, [this, i] { emit Command1_Click(i); });
    }
    ui_.List7 = list("List7", 960, 1680, 615, 324, font);
    ui_.List7->hide();
}

void MainWindow::BuildMenus() {
    const auto menu = [this](const char* name, const char* caption) {
        QMenu* m = menuBar()->addMenu(QString::fromLatin1(caption));
        m->setObjectName(name);
        // The menu and its menu action get the same name, so EnableMenus can find the menu with
        // findChild and switch its action.
        m->menuAction()->setObjectName(name);
        return m;
    };
    const auto item = [](QMenu* m, const char* name, const char* caption, bool enabled = true) {
        QAction* a = m->addAction(QString::fromLatin1(caption));
        a->setObjectName(name);
        a->setEnabled(enabled);
        return a;
    };
    const auto separator = [](QMenu* m, const char* name, bool enabled = true) {
        QAction* s = m->addSeparator();
        s->setObjectName(name);
        s->setEnabled(enabled);
    };

    QMenu* file = menu("mnuFile", "&File");
    QAction* exit = item(file, "mnuExit", "E&xit");
    exit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    // Exit makes the same call as closeEvent, so the menu item and the window's close button lead
    // to the same question.
    connect(exit, &QAction::triggered, this, [this] { mnuExit_Click(); });

    QMenu* programs = menu("mnuPrograms", "&Programs");
    // The triggered signals are chained to the window's own signals; their handlers are connected
    // by the Install functions (Refresh by InstallDatabaseLoading), and an item with nothing
    // connected does nothing.
    connect(item(programs, "mnuNewProgram", "New"), &QAction::triggered, this, &MainWindow::mnuNewProgram_Click);
    connect(item(programs, "mnuRefreshDatabase", "Refresh"), &QAction::triggered, this,
            &MainWindow::mnuRefreshDatabase_Click);

    // The model-2 items are switched off: shown, greyed, never switched on.
    QMenu* utils = menu("mnuUtils", "&Utils");
    // The outside items call outside_ directly instead of passing through a window signal.
    connect(item(utils, "mnuInstallDrivers", "Install Drivers"), &QAction::triggered, this,
            [this] { outside_.mnuInstallDrivers_Click(); });
    separator(utils, "mnuFileBar1");
    connect(item(utils, "mnuFirmwarev1Instructions", "Vorentix 1 Firmware Upgrade Instructions"), &QAction::triggered,
            this, [this] { outside_.mnuFirmwarev1Instructions_Click(); });
    connect(item(utils, "mnuUpdateV1Firmware", "Vorentix 1 Firmware Upgrade"), &QAction::triggered, this,
            [this] { outside_.mnuUpdateV1Firmware_Click(); });
    separator(utils, "mnuUtilsBar2", false);
    connect(item(utils, "mnuFirmwarev2Instructions", "Vorentix 2 Firmware Upgrade Instructions", false),
            &QAction::triggered, this, [this] { outside_.mnuFirmwarev2Instructions_Click(); });
    connect(item(utils, "mnuUpdateV2Firmware", "Vorentix 2 Firmware Upgrade", false), &QAction::triggered, this,
            [this] { outside_.mnuUpdateV2Firmware_Click(); });
    connect(item(utils, "mnuSaveVorentixMemory", "Save Vorentix 2 Memory", false), &QAction::triggered, this,
            &MainWindow::mnuSaveVorentixMemory_Click);
    connect(item(utils, "mnuEraseVorentix", "Erase Vorentix 2", false), &QAction::triggered, this,
            &MainWindow::mnuEraseVorentix_Click);
    separator(utils, "mnuFileBar3");
    connect(item(utils, "mnuTestReport", "Test Report"), &QAction::triggered, this, &MainWindow::mnuTestReport_Click);

    QMenu* help = menu("mnuHelp", "&Help");
    connect(item(help, "mnuUsersGuide", "User's Guide"), &QAction::triggered, this,
            [this] { outside_.mnuUsersGuide_Click(); });
}

// Only File, Programs and Utils are switched, so Help stays usable; a menu that is not found by
// name is skipped.
void MainWindow::EnableMenus(bool enabled) {
    for (const char* name : {"mnuFile", "mnuPrograms", "mnuUtils"})
        if (auto* menu = findChild<QMenu*>(QString::fromLatin1(name))) menu->menuAction()->setEnabled(enabled);
}

void MainWindow::FitToScreen() {
    // Room for what the window manager adds: a title bar (up to about 40 pixels on the common
    // desktops) and a thin border.
    constexpr int kTitleBar = 40;
    constexpr int kBorder = 4;
    const QSize design = layout_->DesignSize();
    // screen() can be null before the window is placed on a screen, so the primary screen is used
    // then.
    const QScreen* where = screen() ? screen() : QGuiApplication::primaryScreen();
    const QRect area = where->availableGeometry();
    const int chrome = menuBar()->sizeHint().height() + kTitleBar + kBorder;
    // The scale never goes above 1: the form shrinks to fit small screens but never grows.
    // Example: with a design size of 1366×760, an available area of 1280×984 and a 24-pixel menu
    // bar, chrome is 68, the width ratio is 1272/1366 ≈ 0.931 and the height ratio is 916/760 ≈
    // 1.205, so the scale is 0.931.
    const double scale = std::min({1.0, double(area.width() - 2 * kBorder) / design.width(),
                                   double(area.height() - chrome) / design.height()});
    // The scaled size is rounded in each dimension; adjustSize then adds the menu bar, and the
    // window is centred in the available area.
    centralWidget()->setFixedSize(design * scale);
    adjustSize();
    move(area.center() - QRect(QPoint(), size()).center());
}

// Answers a locale query by its number; a number not listed returns an empty string.
std::string MainWindow::GetInfo(int lInfo) {
    const QLocale locale; // the user's locale, unless the application has chosen another
    QString info;
    switch (lInfo) {
    case 0x0E: info = locale.decimalPoint(); break;                            // decimal mark
    case 0x0F: info = locale.groupSeparator(); break;                          // thousands separator
    case 0x14: info = locale.currencySymbol(); break;                          // currency symbol
    case 0x1F: info = locale.dateFormat(QLocale::ShortFormat); break;          // short date
    case 0x20: info = locale.dateFormat(QLocale::LongFormat); break;           // long date
    case 0x1003: info = locale.timeFormat(QLocale::LongFormat); break;         // time
    case 0x1001: info = QLocale::languageToString(locale.language()); break;   // language in English
    case 0x1002: info = QLocale::territoryToString(locale.territory()); break; // country in English
    case 0x50: info = locale.positiveSign(); break;
    case 0x51: info = locale.negativeSign(); break;
    // For a locale named "de_DE", section 0 gives "de" and section 1 gives "DE"; a name with no
    // "_" gives an empty country.
    case 0x59: info = locale.name().section(QLatin1Char('_'), 0, 0); break; // ISO 639 language
    case 0x5A: info = locale.name().section(QLatin1Char('_'), 1, 1); break; // ISO 3166 country
    default: break;
    }
    return FromQString(info);
}

void MainWindow::SetTitle(const std::string& title) { setWindowTitle(DisplayText(title)); }

void MainWindow::ApplySkin(const std::string& skinFile) {
    QFile file(FilePath(skinFile));
    // A skin that cannot be opened is logged, and every window keeps the style it had.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        log_.LogError("LoadSkin", PathText(skinFile), FromQString(file.errorString()));
        return;
    }
    const QString sheet = QString::fromUtf8(file.readAll());
    // Windows not made yet come back as null and are skipped by the check below.
    QWidget* windows[] = {this,
                          createProgram_.data(),
                          loadVXMemory_.data(),
                          &screen_.Message(),
                          &screen_.Status(StatusWindow::Splash),
                          &screen_.Status(StatusWindow::SplashProgress),
                          testReport_.data()};
    for (QWidget* window : windows)
        if (window) window->setStyleSheet(sheet);
    // The question window is not in the list above; its sheet is handed to the screen instead.
    screen_.SetQuestionStyleSheet(sheet);
}

void MainWindow::SetPresetCaption(int index, const std::string& caption) {
    // Indices outside 0 to 3 are ignored, since there are only four preset captions.
    if (index >= 0 && index < 4) ui_.Label6[index]->setText(DisplayText(caption));
}

void MainWindow::CreateCipher() { Run(data_.CreateCipher); }
void MainWindow::LoadDatabases() { Run(data_.LoadDatabases); }
void MainWindow::FillProgramList() { Run(data_.FillProgramList); }
void MainWindow::LoadEncyclopedia() { Run(data_.LoadEncyclopedia); }

void MainWindow::UnloadAllForms() {
    for (QWidget* window : {createProgram_.data(), loadVXMemory_.data()})
        if (window) window->hide();
    screen_.Message().hide();
    if (screen_.HasQuestion()) screen_.Question().hide();
    screen_.Status(StatusWindow::Splash).hide();
    screen_.Status(StatusWindow::SplashProgress).hide();
    // The flag is set just before close(), so closeEvent accepts this close instead of asking
    // again.
    unloading_ = true;
    close();
}

void MainWindow::EndProcess() {
    // The screen's wait is stopped first; the callback given at construction then ends the process
    // with code 0 and may not return.
    screen_.StopWaiting();
    endProcess_(0);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Only the operator's close asks; the program's own close and the session's end pass.
    if (unloading_ || sessionEnding_) {
        event->accept();
        return;
    }
    // The close itself is refused and sent down the same path as File > Exit.
    event->ignore();
    mnuExit_Click();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui_.Text1_0 && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) emit Text1_Enter();
    } else if (watched == ui_.Text22_30 && event->type() == QEvent::FocusOut) {
        emit Text22_LostFocus();
    } else if (watched == ui_.ListBoxW1->viewport() && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton)
            emit ListBoxW1_RightClick(ui_.ListBoxW1->indexAt(mouse->position().toPoint()).row());
    } else if (watched->objectName() == QLatin1String("Image10") && event->type() == QEvent::MouseButtonRelease) {
        ui_.Text1_0->setFocus(); // the frame around the search box leads into it
    }
    // No event is swallowed: every case goes on to the base filter, so the widgets still receive
    // their keys, focus changes and clicks.
    return QMainWindow::eventFilter(watched, event);
}

} // namespace vx
