#pragma once
// Small services of the windows: the file dialogs, selecting a text box's text, the clipboard.

#include <QString>
#include <string>

#include "shell/Folders.h"

class QLineEdit;
class QWidget;

namespace vx {

// A filter of pairs "description|pattern|description|pattern" (patterns joined by ";") as the
// name filters of a Qt file dialog.
QString QtNameFilters(const std::string& Filter);

// The file-open (OpenMode 1) or file-save (OpenMode 2) dialog. The chosen path, "" when cancelled,
// in open mode when the file does not exist, or for any other mode; then AppDir is the current
// folder again. InitDir, FileName and the result are paths (the system's own bytes); Filter,
// DefaultExt and DialogTitle are texts.
std::string OpenFile(const std::string& InitDir, const std::string& Filter, const std::string& FileName,
                     const std::string& DefaultExt, const std::string& DialogTitle, int OpenMode,
                     const Folders& folders, QWidget* parent = nullptr);

// Selects the whole text, so that the next key press replaces it.
void SelectAllText(QLineEdit& box);

// Clears the clipboard and puts the text on it.
void CopyToClipboard(const std::string& text);

} // namespace vx
