#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <locale>
#include <stdexcept>

#include "ui/Application.h"
#include "ui/MainWindow.h"

int main(int argc, char* argv[]) {
    // Qt 6.4's GStreamer backend crashes when some of its plugins are missing; FFmpeg needs none.
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND")) qputenv("QT_MEDIA_BACKEND", "ffmpeg");
    QApplication app(argc, argv);
    // Texts meant for the operator's eyes (the firmware version) follow the regional settings; texts
    // that travel in data and commands are written with "." by their own code, whatever this says.
    try {
        std::locale::global(std::locale(""));
    } catch (const std::runtime_error&) {
        // the environment names a locale that is not installed: keep the classic one
    }
    vx::Application vorentix;
    if (const int code = vorentix.Start()) return code;
    // The installation test needs to see an installed program reach its main window: with
    // VORENTIX_EXIT_AFTER_START set, the program prints the window's title once it is shown and ends.
    if (qEnvironmentVariableIsSet("VORENTIX_EXIT_AFTER_START")) {
        QTimer::singleShot(0, &app, [&vorentix] {
            vx::MainWindow& main = vorentix.Main();
            std::printf("%s\n", qPrintable(main.windowTitle()));
            std::fflush(stdout);
            QCoreApplication::exit(main.isVisible() ? 0 : 1);
        });
    }
    return app.exec();
}
