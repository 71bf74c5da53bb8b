/*
 * Wraps Qt's file dialog, text selection and clipboard for the windows. Paths pass through QFile's
 * name encoding as the system's own bytes, while titles, filters and extensions pass through
 * ToQString as texts.
 */
#include "ui/QtDialogs.h"

#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QStringList>
#include <filesystem>

#include "shell/Files.h"
#include "ui/QtText.h"

namespace vx {
namespace {

QString PathToQString(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }
std::string PathFromQString(const QString& path) { return QFile::encodeName(path).toStdString(); }

} // namespace

QString QtNameFilters(const std::string& Filter) {
    const QStringList parts = ToQString(Filter).split(QLatin1Char('|'));
    QStringList filters;
    // The parts are read in pairs, so a trailing description with no pattern is dropped. For
    // example, "Text|*.txt;*.csv|All|*.*" becomes "Text (*.txt *.csv);;All (*.*)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts).join(QLatin1Char(' '));
        filters << parts[i] + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return filters.join(QStringLiteral(";;"));
}

std::string OpenFile(const std::string& InitDir, const std::string& Filter, const std::string& FileName,
                     const std::string& DefaultExt, const std::string& DialogTitle, int OpenMode,
                     const Folders& folders, QWidget* parent) {
    std::string chosen;
    // Any other mode shows no dialog and returns "", but the current folder is still reset below.
    if (OpenMode == 1 || OpenMode == 2) {
        QFileDialog dialog(parent, ToQString(DialogTitle), PathToQString(InitDir));
        const bool open = OpenMode == 1;
        dialog.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
        dialog.setFileMode(open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
        if (!Filter.empty()) dialog.setNameFilter(QtNameFilters(Filter));
        QString suffix = ToQString(DefaultExt);
        // Qt expects the suffix without its dot, so ".csv" is passed as "csv".
        if (suffix.startsWith(QLatin1Char('.'))) suffix.remove(0, 1);
        dialog.setDefaultSuffix(suffix);
        if (!FileName.empty()) dialog.selectFile(PathToQString(FileName));
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            chosen = PathFromQString(dialog.selectedFiles().constFirst());
        std::error_code ec;
        // In open mode, a path that is not a regular file, including one whose check fails, counts
        // as no choice.
        if (open && !chosen.empty() && !std::filesystem::is_regular_file(chosen, ec)) chosen.clear();
    }
    // This runs on every path out of the function, whether the dialog was cancelled, refused or
    // accepted, or was never shown.
    ReturnToAppDir(folders);
    return chosen;
}

void SelectAllText(QLineEdit& box) { box.setSelection(0, static_cast<int>(box.text().size())); }

void CopyToClipboard(const std::string& text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(ToQString(text));
}

} // namespace vx
