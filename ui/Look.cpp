/*
 * Keeps the shared look helpers: fonts built from fallback family lists, artwork names turned into
 * Qt resource paths, core strings and paths turned into QString, and the text colour of a window.
 * InitArtwork must have run before an Artwork path is loaded, because it registers the compiled
 * resources.
 */
#include "ui/Look.h"

#include <QFile>
#include <QPalette>
#include <QWidget>

#include "ui/QtText.h"

// Outside any namespace, as the resource initialiser requires.
static void RegisterArtwork() { Q_INIT_RESOURCE(artwork); }

namespace vx {
namespace {

QFont FontOf(const QStringList& families, double points) {
    QFont font;
    // Qt tries the families in the order given and takes the first one that is installed.
    font.setFamilies(families);
    font.setPointSizeF(points);
    return font;
}

} // namespace

QFont ArialFont(double points, bool italic) {
    // Liberation Sans has Arial's metrics; DejaVu Sans Condensed comes close where it is missing.
    QFont font = FontOf({"Arial", "Liberation Sans", "Arimo", "DejaVu Sans Condensed", "Sans Serif"}, points);
    font.setItalic(italic);
    return font;
}

QFont CourierFont(double points) {
    QFont font = FontOf({"Courier New", "Liberation Mono", "Cousine", "DejaVu Sans Mono", "Monospace"}, points);
    font.setStyleHint(QFont::TypeWriter);
    return font;
}

QString Artwork(const char* name) { return QStringLiteral(":/artwork/") + QLatin1String(name); }

QString DisplayText(const std::string& ansi) {
    QString text = ToQString(ansi);
    // Only CR LF pairs become a line break; a lone CR is left in the text.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

// decodeName reads the bytes through the local file-name encoding, so the same path handed back to
// QFile opens the same file.
QString FilePath(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }

void UseTextColour(QWidget* window) {
    QPalette palette = window->palette();
    // Only the Active and Inactive groups are set, so disabled widgets keep their own greyed
    // colours.
    for (auto group : {QPalette::Active, QPalette::Inactive})
        for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            palette.setColor(group, role, kTextColour);
    window->setPalette(palette);
}

void InitArtwork() {
    // A static local is initialised only once, even across threads, so repeated calls (both
    // Application and MainWindow make one) register the resource only once.
    static const bool registered = (RegisterArtwork(), true);
    (void)registered;
}

} // namespace vx
