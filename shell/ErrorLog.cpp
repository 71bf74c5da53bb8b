#include "shell/ErrorLog.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <locale>
#include <mutex>
#include <sstream>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

#include "shell/Files.h"
#include "shell/Paths.h"
#include "shell/TextCodec.h"

namespace vx {
namespace {

bool Utf8Locale(const std::locale& loc) {
    std::string name = loc.name();
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    return name.find("utf-8") != std::string::npos || name.find("utf8") != std::string::npos;
}

// The locale that the environment names for dates and times. Building it afresh for every line
// would leak inside the C library for some names (C.UTF-8), so it is kept until the environment
// names another.
std::locale SystemTimeLocale() {
    static std::mutex mutex;
    static std::string key = "\n"; // no environment gives this
    static std::locale cached;
    std::string now;
    for (const char* variable : {"LC_ALL", "LC_TIME", "LANG"}) {
        const char* value = std::getenv(variable);
        now += value ? value : "";
        now += '\n';
    }
    const std::lock_guard<std::mutex> lock(mutex);
    if (now != key) {
        try {
            cached = std::locale("");
        } catch (const std::runtime_error&) {
            cached = std::locale::classic(); // the environment names a locale that is not installed
        }
        key = now;
    }
    return cached;
}

enum class Appended { Yes, No, FolderRefused };

// Data must be a folder of the user who runs the program, not a link to one nor someone else's:
// the log would land wherever they pointed it. The log itself is only ever appended to, never
// through a link, and only when it is a plain file of that user with no other name.
Appended AppendInFolder(int folder, std::string_view record) {
    struct stat status {};
    if (::fstat(folder, &status) != 0) return Appended::No;
    if (S_ISLNK(status.st_mode) || (S_ISDIR(status.st_mode) && status.st_uid != ::geteuid()))
        return Appended::FolderRefused;
    const int log = ::openat(folder, "Error.log",
                             O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
    if (log < 0) return Appended::No;
    // A second name of another file (a hard link) or a file that someone else put there is not
    // the log: appending would write into their file, or hand them the lines.
    bool good = ::fstat(log, &status) == 0 && S_ISREG(status.st_mode) && status.st_nlink == 1 &&
                status.st_uid == ::geteuid();
    while (good && !record.empty()) {
        const ssize_t written = ::write(log, record.data(), record.size());
        if (written > 0) record.remove_prefix(static_cast<std::size_t>(written));
        else good = written < 0 && errno == EINTR;
    }
    return ::close(log) == 0 && good ? Appended::Yes : Appended::No;
}

Appended AppendToLog(const std::string& dataDir, std::string_view record) {
    // The folder itself, not what a link there points to.
    const int folder = ::open(dataDir.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0) return Appended::No;
    const Appended appended = AppendInFolder(folder, record);
    ::close(folder);
    return appended;
}

} // namespace

std::string GeneralDateText(const std::tm& when) {
    std::ostringstream out;
    const std::locale loc = SystemTimeLocale();
    out.imbue(loc);
    const bool midnight = when.tm_hour == 0 && when.tm_min == 0 && when.tm_sec == 0;
    const auto& put = std::use_facet<std::time_put<char>>(loc);
    put.put(out, out, ' ', &when, 'x');
    if (!midnight) {
        out << ' ';
        put.put(out, out, ' ', &when, 'X');
    }
    // The log is a Windows-1252 text like every other text the system writes.
    return Utf8Locale(loc) ? Utf8ToCp1252(out.str()) : out.str();
}

std::string ErrorLog::FormatLine(const std::string& tag, const std::string& first, const std::string& second) {
    return "Error in " + tag + "  " + first + ", " + second + "  " + GeneralDateText(clock_.LocalNow());
}

void ErrorLog::LogError(const std::string& tag, const std::string& first, const std::string& second) {
    const std::string line = FormatLine(tag, first, second);
    const Appended appended = AppendToLog(folders_.DataDir, line + "\r\n");
    if (appended == Appended::Yes && ReturnToAppDir(folders_)) {
        silenced_ = false;
        return;
    }
    if (appended == Appended::FolderRefused) {
        // The folder stays what it is for the rest of the session: one box says so.
        if (refusalTold_) return;
        refusalTold_ = true;
        screen_.SystemMessageBox(line + "\r\n\r\nThe error log is not written: " + PathText(folders_.DataDir) +
                                     " is a link or a folder of another user.",
                                 "Vorentix");
        return;
    }
    // A log that cannot be written fails for every line that follows (a Data folder that cannot be
    // entered gives one box per line of the start-up): the first tells the operator.
    if (silenced_) return;
    silenced_ = true;
    screen_.SystemMessageBox(line, "Vorentix");
}

} // namespace vx
