#pragma once
// The application's look in one place: text colour, fonts, artwork, and the way core texts and
// paths become Qt strings.

#include <QColor>
#include <QFont>
#include <QString>
#include <string>

class QWidget;

namespace vx {

inline const QColor kTextColour(0, 64, 64);

// Arial, or the closest sans-serif the system has, at a size in points.
QFont ArialFont(double points, bool italic = false);
// Courier New, or the closest monospace font.
QFont CourierFont(double points);

// Resource path of a picture of the artwork, by file name ("logo.svg").
QString Artwork(const char* name);

// A core text for a label: Windows-1252 to Unicode, CR LF to a line break.
QString DisplayText(const std::string& ansi);

// A path as the file system has it (its own bytes, not a text of the system's code page).
QString FilePath(const std::string& path);

// Text colour of a window and of everything on it.
void UseTextColour(QWidget* window);

// The artwork lives in the static ui library; this makes sure it is linked in and registered.
void InitArtwork();

} // namespace vx
