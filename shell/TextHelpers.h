#pragma once
// Small stateless helpers for turning numbers into text, cleaning texts and holding values
// inside limits. Those that can fail trap their own errors: one error-log line, then a neutral
// result.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "shell/Clock.h"
#include "shell/ErrorLog.h"

namespace vx {

// A number as plain decimal text: at most 15 significant digits, at most 48 decimals, "." as the
// decimal mark whatever the locale, no exponent, no zero before the point (".5"), no trailing
// fraction zeros, "0" for zero. A value that cannot be written (not finite) logs "DblStr" and
// gives "0".
std::string DblStr(double DblIn, ErrorLog& log);

// The leading-number value of the text, rounded to 15 significant digits, as plain decimal text
// with "0" before the point and at most 28 decimals. A magnitude of 2^96 or more logs
// "CheckNumberStrn" and gives "".
std::string CheckNumberStrn(std::string_view text, ErrorLog& log);

// The duration-box rule: "" gives the minimum; otherwise the number is held within
// [minimum, maximum] (lower bound first) and rounded to a multiple of 3 at the given places,
// ties to even. Errors log "CheckValueStrn" and give "".
std::string CheckValueStrn(std::string_view text, double minimum, double maximum, std::int32_t places,
                           ErrorLog& log);

// A number with at most `digits` significant digits (1 to 17) in the general format: no trailing
// fraction zeros, "E" before an exponent, and the decimal mark of the global locale, as the
// operator reads it.
std::string RegionalNumberText(double value, int digits);
// The number with exactly that many decimals, in the same way.
std::string RegionalFixedText(double value, int decimals);

// Replaces every occurrence, searching again from the start after each replacement so that an
// occurrence formed by a replacement with its neighbours goes too. The replacement must not
// contain the search text; one that does is put in place of each original occurrence once.
std::string ReplaceText(std::string_view text, std::string_view search, std::string_view replacement,
                        bool ignoreCase);

std::string TrimTrailingCommas(std::string_view text);

// The text without the blanks at either end; tabs and line breaks are no blanks here.
std::string_view TrimSpaces(std::string_view text);

// Low first, then high: when low exceeds high the result is high.
std::int32_t ClampLong(std::int32_t value, std::int32_t low, std::int32_t high);

// "hh:mm:ss"; negative counts as 0, fractions of a second are dropped, hours have no limit.
std::string SecondsToHMS(double seconds, ErrorLog& log);

// Upper bound of a list indexed from 0 (size - 1). A list that was never sized or has been
// emptied, or a dimension other than 1, logs "GetArrayLength" and gives -1, so that an appending
// caller's "result + 1" grows it to one element.
std::int32_t ArrayUpperBound(std::size_t size, std::int32_t FieldNumber, ErrorLog& log);
template <class List>
std::int32_t GetArrayLength(const List& ArrayName, std::int32_t FieldNumber, ErrorLog& log) {
    return ArrayUpperBound(ArrayName.size(), FieldNumber, log);
}

// Upper and lower case of Windows-1252 characters and texts: ASCII letters and the accented
// letters of the code page; every other byte stays. Each mapping is the inverse of the other.
char UpperAnsiChar(char c);
char LowerAnsiChar(char c);
std::string UpperCaseAnsi(std::string_view text);
std::string LowerCaseAnsi(std::string_view text);

// Helpers that nothing calls yet; kept small.

// Every character a digit, ".", "E" or "+" (or "," when allowed); "" is true.
bool IsNumberText(std::string_view text, bool allowCommas);
// The part after the last path separator, without its extension when asked; "" for a text of two
// characters or fewer.
std::string FileBaseName(std::string_view path, bool dropExtension);
// Every occurrence of the word, found without regard to case, in upper case.
std::string UpperCaseMatches(std::string_view text, std::string_view word);
// Keeps the characters whose upper-case form is in the character set.
std::string FilterNameChars(std::string_view text, std::string_view charset);
// Keeps "0123456789-+E." (upper-case form), then writes the leading-number value with DblStr.
std::string CleanNumberStrn(std::string_view text, ErrorLog& log);
// "mm:ss", or "h:mm:ss" from one hour on; every field two digits or more.
std::string ToTimeValues(std::int64_t Seconds);
// "20240131", "0905_07", "20240131_0905_07" or "" by the two flags, from the clock's local time.
std::string DateTimeStamp(Clock& clock, bool withDate, bool withTime);

} // namespace vx
