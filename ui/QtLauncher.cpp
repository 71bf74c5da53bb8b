#include "ui/QtLauncher.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QEventLoop>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <memory>

#include "ui/Look.h"

namespace vx {

DocumentOpening QtLauncher::OpenDocument(const std::string& path) {
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    // Without it the desktop's own way, which tells only whether something took the document.
    if (opener.isEmpty())
        return QDesktopServices::openUrl(QUrl::fromLocalFile(FilePath(path))) ? DocumentOpening::Opened
                                                                               : DocumentOpening::NoViewer;

    auto process = std::make_unique<QProcess>();
    // Nobody reads what it or its viewer prints: a full pipe must not stop the viewer.
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    process->start(opener, {FilePath(path)});
    if (!process->waitForStarted()) return DocumentOpening::Failed;

    // The windows repaint while the opener looks for a viewer; a click meanwhile waits until it is
    // known whether the document opened, so no other operation starts in the middle of this one.
    QEventLoop wait;
    QObject::connect(process.get(), &QProcess::finished, &wait, &QEventLoop::quit);
    QTimer::singleShot(openerWait_, &wait, &QEventLoop::quit);
    if (process->state() != QProcess::NotRunning) wait.exec(QEventLoop::ExcludeUserInputEvents);
    if (process->state() == QProcess::NotRunning)
        return process->exitStatus() == QProcess::NormalExit ? XdgOpenOutcome(process->exitCode())
                                                             : DocumentOpening::Failed;
    // Still running: the opener shows the document in a viewer that it waits for. It is left to run
    // and goes when it ends; ending it here could take the viewer along.
    QProcess* running = process.release();
    running->setParent(QCoreApplication::instance());
    QObject::connect(running, &QProcess::finished, running, &QObject::deleteLater);
    return DocumentOpening::Opened;
}

bool QtLauncher::StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                              const std::string& workingFolder) {
    QStringList list;
    for (const std::string& argument : arguments) list << FilePath(argument);
    return QProcess::startDetached(FilePath(program), list, FilePath(workingFolder));
}

} // namespace vx
