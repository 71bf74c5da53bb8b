#include "shell/ErrorLog.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <locale>
#include <mutex>
#include <sstream>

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
    const std::string path = JoinPath(folders_.DataDir, "Error.log");
    bool written = false;
    if (std::FILE* f = std::fopen(path.c_str(), "ab")) {
        const std::string record = line + "\r\n";
        written = std::fwrite(record.data(), 1, record.size(), f) == record.size();
        written = (std::fclose(f) == 0) && written;
    }
    if (written && ReturnToAppDir(folders_)) {
        silenced_ = false;
        return;
    }
    // A log that cannot be written fails for every line that follows (a Data folder that cannot be
    // entered gives one box per line of the start-up): the first tells the operator.
    if (silenced_) return;
    silenced_ = true;
    screen_.SystemMessageBox(line, "Vorentix");
}

} // namespace vx
