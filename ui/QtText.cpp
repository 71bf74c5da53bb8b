#include "ui/QtText.h"

namespace vx {

// One character of the code page is one UTF-16 unit: no UTF-8 on the way, for the list of a large table.
QString ToQString(const std::string& ansi) {
    QString text(static_cast<qsizetype>(ansi.size()), Qt::Uninitialized);
    QChar* out = text.data();
    for (char c : ansi) *out++ = QChar(static_cast<char16_t>(Cp1252CodePoint(c)));
    return text;
}

CheckedCp1252 FromQStringChecked(const QString& text) {
    CheckedCp1252 checked = Utf8ToCp1252Checked(text.toStdString());
    // A lone surrogate reaches UTF-8 as a "?" of its own.
    if (!checked.Unmappable && !text.isValidUtf16()) checked = {{}, U'\uFFFD'};
    return checked;
}

} // namespace vx
