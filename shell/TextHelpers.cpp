#include "shell/TextHelpers.h"

namespace vx {

std::string DblStr(double, ErrorLog&) { return "0"; }
std::string CheckNumberStrn(std::string_view, ErrorLog&) { return ""; }
std::string CheckValueStrn(std::string_view, double, double, std::int32_t, ErrorLog&) { return ""; }
std::string ReplaceText(std::string_view text, std::string_view, std::string_view, bool) { return std::string(text); }
std::string TrimTrailingCommas(std::string_view text) { return std::string(text); }
std::int32_t ClampLong(std::int32_t value, std::int32_t, std::int32_t) { return value; }
std::string SecondsToHMS(double, ErrorLog&) { return "00:00:00"; }
std::int32_t ArrayUpperBound(std::size_t size, std::int32_t, ErrorLog&) { return static_cast<std::int32_t>(size) - 1; }
bool IsNumberText(std::string_view, bool) { return false; }
std::string FileBaseName(std::string_view, bool) { return ""; }
std::string UpperCaseMatches(std::string_view text, std::string_view) { return std::string(text); }
std::string FilterNameChars(std::string_view text, std::string_view) { return std::string(text); }
std::string CleanNumberStrn(std::string_view, ErrorLog&) { return "0"; }
std::string ToTimeValues(std::int64_t) { return ""; }
std::string DateTimeStamp(Clock&, bool, bool) { return ""; }

} // namespace vx
