// vorentix-screenshots: saves a picture of each small window of the application, skinned as
// start-up skins it and with texts that an operator meets, into a folder. The main window is best
// pictured as the application itself shows it (scripts/screenshots).

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <functional>

#include "ui/Application.h"
#include "ui/MainWindow.h"
#include "ui/MessageWindows.h"
#include "ui/TestReportWindow.h"

namespace {

constexpr const char* kUsage = "usage: vorentix-screenshots SKIN_FILE OUT_DIR\n";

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

    vx::TestReportWindow& report = application.Main().TestReport();
    report.show();
    ok &= Save(report, folder, "testreport.png");
    report.hide();
    return ok;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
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
    if (!QDir().mkpath(folder.path())) {
        std::fprintf(stderr, "vorentix-screenshots: cannot make %s\n", qPrintable(folder.path()));
        return 1;
    }

    vx::Application application;
    // The skin of the command line, applied as start-up applies it.
    application.Main().ApplySkin(QFile::encodeName(args[1]).toStdString());
    return SaveSmallWindows(application, folder) ? 0 : 1;
}
