#include "database/Encyclopedia.h"

#include "database/LineFile.h"
#include "shell/Files.h"
#include "shell/Paths.h"
#include "shell/RunTimeError.h"
#include "shell/TextHelpers.h"

namespace vx {

namespace {
constexpr StatusWindow kSplash = StatusWindow::Splash;
constexpr int kCountStep = 100;
constexpr int kMostStartsWith = 21;
constexpr int kMostContains = 51;

bool Matches(std::string_view entry, std::string_view upperTerm, bool containsMode) {
    if (containsMode) return UpperCaseAnsi(entry).find(upperTerm) != std::string::npos;
    // Most entries differ in their first character: they are passed over before the whole
    // beginning is upper-cased.
    if (entry.size() < upperTerm.size() || UpperAnsiChar(entry[0]) != upperTerm[0]) return false;
    return UpperCaseAnsi(entry.substr(0, upperTerm.size())) == upperTerm;
}

// The entries after the title line, up to the end of the file or a stop from the status window.
void ReadEntries(EncyclopediaTable& table, const std::string& path, Screen& screen, LineCrypt& crypt) {
    LineFile file(path);
    if (!file.AtEnd()) file.ReadLine(); // the title line, never deciphered
    while (!file.AtEnd()) {
        if (screen.ReplySlot(kSplash) == "Exit") {
            screen.SetReplySlot(kSplash, "");
            screen.DoEvents();
            return;
        }
        const std::string line = file.ReadLine();
        try {
            table.EncyclopediaLines.push_back(crypt.EncryptDecrypt(line, false));
        } catch (const RunTimeError&) {
            // A damaged entry costs that entry only; the search works on the others.
            continue;
        }
        if (table.EncyclopediaCount() % kCountStep == 0) {
            screen.SetStatusLine(kSplash, 1, std::to_string(table.EncyclopediaCount()));
            screen.DoEvents();
        }
    }
}
} // namespace

void LoadEncyclopedia(EncyclopediaTable& table, const std::string& path, Screen& screen, ErrorLog& log,
                      LineCrypt& crypt) {
    // A missing encyclopedia is no fault; anything else under its name that cannot be read (a
    // folder, a link loop) is one the log names.
    if (!IsPresent(path)) return;
    screen.SetStatusLine(kSplash, 0, "Loading Encyclopedia");
    screen.SetStatusLine(kSplash, 1, "Please wait");
    screen.ShowStatus(kSplash);
    screen.DoEvents();

    table.EncyclopediaLines.clear();
    // The encyclopedia only adds texts to a search: a file that cannot be read costs its entries
    // from there on, with a log line that says why, and the program goes on without them.
    try {
        ReadEntries(table, path, screen, crypt);
    } catch (const RunTimeError& error) {
        log.LogError(PathText(path), error.Source(), error.Description());
    }
    screen.HideStatus(kSplash);
}

void ShowEncyclopedia(const EncyclopediaTable& table, std::string_view term, bool containsMode, std::string& text) {
    if (table.EncyclopediaCount() == 0) return;
    const std::string_view t = TrimSpaces(term);
    if (t.size() < 2) return;
    const std::string upperTerm = UpperCaseAnsi(t);
    const int most = containsMode ? kMostContains : kMostStartsWith;
    int n = 0;
    for (const std::string& entry : table.EncyclopediaLines) {
        if (!Matches(entry, upperTerm, containsMode)) continue;
        ++n;
        if (!text.empty()) text += "\r\n\r\n";
        text += "Encyclopedia Entry for ";
        text += t;
        text += " :\r\n";
        text += ReplaceText(entry, "|", "\r\n", false);
        if (n >= most) break;
    }
}

} // namespace vx
