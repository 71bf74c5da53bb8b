#pragma once
// The edge between core texts (Windows-1252 bytes) and Qt's QString.

#include <QString>
#include <string>

#include "shell/TextCodec.h"

namespace vx {

QString ToQString(const std::string& ansi);
inline std::string FromQString(const QString& text) { return Utf8ToCp1252(text.toStdString()); }
// The text in the code page, or the first of its characters that the code page cannot hold.
CheckedCp1252 FromQStringChecked(const QString& text);

} // namespace vx
