// vorentix-screenshots: saves pictures of the application's windows into a folder.
//   vorentix-screenshots SKIN_FILE OUT_DIR
//     the message, question and status windows, skinned as start-up skins them, with texts that an
//     operator meets;
//   vorentix-screenshots --in-use OUT_DIR PICTURE...
//     starts the application in the current folder (an installation, with the generator on the
//     port that VORENTIX_PORTS names), uses it as an operator would, through its own controls, and
//     saves the pictures named: main (a search done, a program's details with its encyclopedia
//     entry, two programs on the run list), programeditor (a program being written), testreport
//     (the report of the generator on the port) and memoryslots (the slot window that a run-list
//     preset opens on a model 2).

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyleHints>
#include <QTextEdit>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <map>

#include "ui/Application.h"
#include "ui/MainWindow.h"
#include "ui/MemorySlotWindow.h"
#include "ui/MessageWindows.h"
#include "ui/ProgramEditorWindow.h"
#include "ui/TestReportWindow.h"

namespace {

constexpr const char* kUsage = "usage: vorentix-screenshots SKIN_FILE OUT_DIR\n"
                               "       vorentix-screenshots --in-use OUT_DIR main|programeditor|testreport|memoryslots...\n";

// Saves what the window shows now, as it is on the screen.
bool Save(QWidget& window, const QDir& folder, const char* name) {
    QCoreApplication::processEvents();
    const QString path = folder.filePath(QString::fromLatin1(name));
    if (window.grab().save(path)) return true;
    std::fprintf(stderr, "vorentix-screenshots: cannot write %s\n", qPrintable(path));
    return false;
}

// A message or question waits for its answer: the picture is taken from inside the wait, and the
// button then answers it.
bool SaveWhileWaiting(QWidget& window, const char* button, const QDir& folder, const char* name,
                      const std::function<void()>& show) {
    bool saved = false;
    QTimer::singleShot(0, qApp, [&] {
        saved = Save(window, folder, name);
        window.findChild<QPushButton*>(QString::fromLatin1(button))->click();
    });
    show();
    return saved;
}

// A status window is shown while its operation works on; the picture is taken meanwhile.
bool SaveStatus(vx::QtScreen& screen, vx::StatusWindow window, const char* first, const char* second,
                const QDir& folder, const char* name) {
    screen.SetStatusLine(window, 0, first);
    screen.SetStatusLine(window, 1, second);
    screen.ShowStatus(window);
    const bool saved = Save(screen.Status(window), folder, name);
    screen.HideStatus(window);
    return saved;
}

bool SaveSmallWindows(vx::Application& application, const QDir& folder) {
    vx::QtScreen& screen = application.Screen();
    bool ok = SaveWhileWaiting(screen.Message(), "Command1", folder, "msgform.png",
                               [&] { screen.ShowMessage("", "Programs successfully loaded", true); });
    ok &= SaveWhileWaiting(screen.Question(), "Command1", folder, "msgformyesno.png",
                           [&] { screen.AskYesNo("Are you sure you want to exit?", vx::Face::Happy); });
    ok &= SaveStatus(screen, vx::StatusWindow::Splash, "Reading Main Database", "120", folder, "splash.png");
    screen.SetProgress(0, 128, 54);
    screen.SetProgressVisible(true);
    ok &= SaveStatus(screen, vx::StatusWindow::SplashProgress, "Searching for Vorentix", "42 % completed", folder,
                     "splashprogress.png");
    return ok;
}

// Lets the window system run until the condition holds; false after ten seconds.
bool RunUntil(const std::function<bool()>& condition) {
    const QDeadlineTimer deadline(10000);
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return true;
}

template <class T = QWidget> T* Named(QObject& parent, const char* name) {
    T* found = parent.findChild<T*>(QString::fromLatin1(name));
    if (!found) std::fprintf(stderr, "vorentix-screenshots: no control %s\n", name);
    return found;
}

void Search(vx::MainWindow& main, const char* text) {
    main.ui().Text1_0->setText(QString::fromLatin1(text));
    emit main.Image3_Click();
}

// Selects the program list's rows by their names; false when one is missing.
bool SelectRows(vx::MainWindow& main, const QStringList& names) {
    vx::ProgramListBox* list = main.ui().ListBoxW1;
    list->clearSelection();
    bool all = true;
    for (const QString& name : names) {
        int row = 0;
        while (row < list->count() && !list->RowText(row).startsWith(name)) ++row;
        if (row == list->count()) {
            std::fprintf(stderr, "vorentix-screenshots: no program %s\n", qPrintable(name));
            all = false;
            continue;
        }
        list->selectionModel()->setCurrentIndex(list->model()->index(row, 0), QItemSelectionModel::Select);
    }
    return all;
}

// The main window at work: a search with two hits, both on the run list, the first one's details
// (with the encyclopedia entry that begins with its name).
bool SaveMainInUse(vx::MainWindow& main, const QDir& folder) {
    Search(main, "support");
    if (!SelectRows(main, {QStringLiteral("Circulation Support"), QStringLiteral("Immune Support")})) return false;
    emit main.Image7_Click();
    if (!SelectRows(main, {QStringLiteral("Circulation Support")})) return false;
    emit main.ListBoxW1_Click();
    return Save(main, folder, "main.png");
}

bool SaveProgramEditor(vx::MainWindow& main, const QDir& folder) {
    Named<QAction>(main, "mnuNewProgram")->trigger();
    auto* editor = main.findChild<vx::ProgramEditorWindow*>(QStringLiteral("CreateProgram"));
    if (!editor || !RunUntil([editor] { return editor->isVisible(); })) return false;
    editor->Text7()->setText(QStringLiteral("Evening Walk"));
    editor->Text8()->setPlainText(QStringLiteral("7.83,10,40.5,L650"));
    editor->Text5()->setPlainText(QStringLiteral("Four values for a quiet evening.\nThe last one is a wavelength."));
    const bool saved = Save(*editor, folder, "programeditor.png");
    editor->close();
    return saved;
}

bool SaveTestReport(vx::MainWindow& main, const QDir& folder) {
    Named<QAction>(main, "mnuTestReport")->trigger();
    vx::TestReportWindow& report = main.TestReport();
    if (!RunUntil([&report] { return report.isVisible(); })) return false;
    const bool saved = Save(report, folder, "testreport.png");
    report.hide();
    return saved;
}

// A run-list preset on a model 2 queues the run list and opens the slot window.
bool SaveMemorySlots(vx::MainWindow& main, const QDir& folder) {
    if (main.ui().List2->count() == 0) {
        Search(main, "calm");
        if (!SelectRows(main, {QStringLiteral("Evening Calm")})) return false;
        emit main.Image7_Click();
    }
    emit main.Image1_Click(3);
    auto* slotWindow = main.findChild<vx::MemorySlotWindow*>(QStringLiteral("LoadVXMemory"));
    if (!slotWindow || !RunUntil([slotWindow] { return slotWindow->isVisible(); })) return false;
    Named<QListWidget>(*slotWindow, "List1")->setCurrentRow(2);
    const bool saved = Save(*slotWindow, folder, "memoryslots.png");
    slotWindow->close(); // sends nothing
    return saved;
}

int SaveInUse(const QDir& folder, const QStringList& pictures) {
    vx::Application application;
    if (const int code = application.Start()) {
        std::fprintf(stderr, "vorentix-screenshots: the application did not start (%d)\n", code);
        return 1;
    }
    vx::MainWindow& main = application.Main();
    // A message that waits for OK would hold the walk: it is answered, and said on the console.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&application] {
        vx::MsgForm& message = application.Screen().Message();
        if (!message.isVisible()) return;
        std::fprintf(stderr, "vorentix-screenshots: answered \"%s\"\n",
                     qPrintable(message.findChild<QLabel*>(QStringLiteral("Label1"))->text()));
        message.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    });
    answer.start(250);
    QCursor::setPos(0, 0); // no control lit up under a pointer left in the middle of the screen

    const std::map<QString, std::function<bool()>> walks = {
        {QStringLiteral("main"), [&] { return SaveMainInUse(main, folder); }},
        {QStringLiteral("programeditor"), [&] { return SaveProgramEditor(main, folder); }},
        {QStringLiteral("testreport"), [&] { return SaveTestReport(main, folder); }},
        {QStringLiteral("memoryslots"), [&] { return SaveMemorySlots(main, folder); }},
    };
    bool ok = true;
    for (const QString& picture : pictures) {
        const auto walk = walks.find(picture);
        if (walk == walks.end()) {
            std::fputs(kUsage, stderr);
            return 2;
        }
        if (!walk->second()) {
            std::fprintf(stderr, "vorentix-screenshots: no picture %s\n", qPrintable(picture));
            ok = false;
        }
    }
    return ok ? 0 : 1;
}

bool MakeFolder(const QDir& folder) {
    if (QDir().mkpath(folder.path())) return true;
    std::fprintf(stderr, "vorentix-screenshots: cannot make %s\n", qPrintable(folder.path()));
    return false;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // A steady text cursor: a blinking one would be in one picture and not in the next.
    QGuiApplication::styleHints()->setCursorFlashTime(0);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() >= 4 && args[1] == QLatin1String("--in-use")) {
        const QDir folder(args[2]);
        return MakeFolder(folder) ? SaveInUse(folder, args.mid(3)) : 1;
    }
    if (args.size() != 3) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    // Start-up would log an unreadable skin and go on unskinned: no pictures of that.
    if (QFile skin(args[1]); !skin.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "vorentix-screenshots: cannot read %s\n", qPrintable(args[1]));
        return 1;
    }
    const QDir folder(args[2]);
    if (!MakeFolder(folder)) return 1;

    vx::Application application;
    // The skin of the command line, applied as start-up applies it.
    application.Main().ApplySkin(QFile::encodeName(args[1]).toStdString());
    return SaveSmallWindows(application, folder) ? 0 : 1;
}
