#include <QApplication>

#include "ui/Application.h"

int main(int argc, char* argv[]) {
    // Qt 6.4's GStreamer backend crashes when some of its plugins are missing; FFmpeg needs none.
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND")) qputenv("QT_MEDIA_BACKEND", "ffmpeg");
    QApplication app(argc, argv);
    vx::Application vorentix;
    if (const int code = vorentix.Start()) return code;
    return app.exec();
}
