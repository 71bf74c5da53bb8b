#include "ui/QtLauncher.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStringList>
#include <QUrl>

#include "ui/Look.h"

namespace vx {

bool QtLauncher::OpenDocument(const std::string& path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(FilePath(path)));
}

bool QtLauncher::StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                              const std::string& workingFolder) {
    QStringList list;
    for (const std::string& argument : arguments) list << FilePath(argument);
    return QProcess::startDetached(FilePath(program), list, FilePath(workingFolder));
}

} // namespace vx
