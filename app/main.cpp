#include <QApplication>
#include <locale>
#include <stdexcept>

#include "ui/Application.h"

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
    return app.exec();
}
