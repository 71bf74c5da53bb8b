#include "shell/ErrorLog.h"

#include <cstdio>
#include <locale>
#include <sstream>
#include <unistd.h>

#include "shell/Paths.h"

namespace vx {

std::string GeneralDateText(const std::tm& when) {
    std::ostringstream out;
    std::locale loc;
    try {
        loc = std::locale("");
    } catch (const std::runtime_error&) {
        loc = std::locale::classic(); // the environment names a locale that is not installed
    }
    out.imbue(loc);
    const bool midnight = when.tm_hour == 0 && when.tm_min == 0 && when.tm_sec == 0;
    const auto& put = std::use_facet<std::time_put<char>>(loc);
    put.put(out, out, ' ', &when, 'x');
    if (!midnight) {
        out << ' ';
        put.put(out, out, ' ', &when, 'X');
    }
    return out.str();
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
    if (written && chdir(folders_.AppDir.c_str()) == 0) return;
    screen_.SystemMessageBox(line, "Vorentix");
}

} // namespace vx
