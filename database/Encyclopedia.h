#pragma once
// The encyclopedia: short texts, one enciphered line each in Encyclopedia.kfd, read once at
// start-up and shown by the beginning of their text.

#include <string>
#include <string_view>
#include <vector>

#include "cipher/EncryptDecrypt.h"
#include "shell/ErrorLog.h"
#include "shell/Screen.h"

namespace vx {

struct EncyclopediaTable {
    std::vector<std::string> EncyclopediaLines; // entry n is EncyclopediaLines[n - 1], file order

    int EncyclopediaCount() const { return static_cast<int>(EncyclopediaLines.size()); }
};

// Reads the file at path into the table, dropping its first line, under the status window Splash;
// "Exit" in Splash's reply slot stops the reading and keeps the entries read so far. A missing
// file leaves the table as it was; a line that cannot be deciphered is passed over; a file that
// cannot be opened or read keeps the entries read before, with a log line naming the file and
// why. Splash is hidden however the load ends, and no run-time error passes to the caller.
void LoadEncyclopedia(EncyclopediaTable& table, const std::string& path, Screen& screen, ErrorLog& log,
                      LineCrypt& crypt);

// Appends to text the entries that begin with term (trimmed, at least 2 characters, any case),
// each under its heading "Encyclopedia Entry for " term " :", at most 21 of them; containsMode
// finds the term anywhere in an entry, at most 51 of them.
void ShowEncyclopedia(const EncyclopediaTable& table, std::string_view term, bool containsMode, std::string& text);

} // namespace vx
