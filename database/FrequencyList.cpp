#include "database/FrequencyList.h"

#include <array>
#include <optional>

#include "cipher/FreqDigits.h"
#include "database/FormulaMass.h"
#include "shell/LeadingNumber.h"
#include "shell/RunTimeError.h"
#include "shell/TextHelpers.h"

namespace vx {
namespace {

constexpr std::string_view kAcceptedSet = "-=~MWBSDT+[GALOPRFC0123456789,.";
constexpr std::string_view kSwitchSet = "-=MWBSD[GALOPRFC";
constexpr std::string_view kStoredSet = "0123456789.-~MBT+";
constexpr int kFields = 20;

bool In(std::string_view set, char c) { return set.find(c) != std::string_view::npos; }

// Reads run-list strings into frequency notations. Letters switch the characters into numbered
// fields, of which only 1 (the frequency) and 2 (the end of a range) make the line; the rest keep
// seconds, weights and other annotations away from the frequency.
class Scanner {
public:
    explicit Scanner(ErrorLog& log) : log_(log) {}

    std::vector<std::string> Scan(std::string_view text) {
        ResetEntry();
        flagC_ = flagL_ = flagR_ = false;
        std::vector<std::string> lines;
        for (std::size_t i = 0; i < text.size(); ++i) i = Read(text, i, lines);
        if (text.empty() || text.back() != ',') EndEntry(lines);
        return lines;
    }

private:
    // Handles the character at i and gives the position of the last character it consumed.
    std::size_t Read(std::string_view text, std::size_t i, std::vector<std::string>& lines) {
        const char ch = text[i];
        const char CH = UpperAnsiChar(ch);
        if (!In(kAcceptedSet, CH)) {
            // A grave accent opens a FREQ2 token, which is kept whole for the notation converter
            // (its characters would otherwise be read as a plain number).
            if (ch == kFreq2Mark && AtEntryStart()) return KeepToken(text, i);
            prev_ = ch;
            return i;
        }
        if (ch == kTildeMark && AtEntryStart()) return KeepToken(text, i);
        if (In(kSwitchSet, CH)) {
            if (ch == '-' && prev_ != 'T' && field_ != 12 && field_ != 13) {
                field_ = 2;
                prev_ = ch;
                return i;
            }
            if (ch == '[') {
                if (const std::size_t close = text.find(']', i + 1); close != std::string_view::npos) {
                    const std::string formula(text.substr(i + 1, close - i - 1));
                    const std::string mass = DblStr(FormulaMass(formula), log_);
                    Start(field_); // GCC 12 at -O3 warns falsely when a literal is assigned here
                    Field() += 'M';
                    Field() += mass;
                    prev_ = ']';
                    return close;
                }
            } else {
                Switch(ch, CH);
            }
        }
        if (In(kStoredSet, ch) || (ch == 'C' && flagC_) || (ch == 'L' && flagL_) || (ch == 'R' && flagR_) ||
            (ch == 'm' && flagM_))
            Field() += ch;
        if (ch == ',') EndEntry(lines);
        prev_ = ch;
        return i;
    }

    void Switch(char ch, char CH) {
        const bool frequencyField = field_ == 1 || field_ == 2;
        if (ch == '=') Start(3);
        else if (ch == 'W') Start(4);
        else if (ch == 'w') Start(5);
        else if (CH == 'G') Start(6);
        else if (ch == 'A') Start(7);
        else if (ch == 'a') Start(10);
        else if (basePair_ && (CH == 'L' || CH == 'C' || CH == 'R' || ch == 'm')) {
            if (frequencyField) {
                if (CH == 'C') flagC_ = true;
                else if (CH == 'L') flagL_ = true;
                else if (CH == 'R') flagR_ = true;
                else flagM_ = true;
            }
        } else if (CH == 'L') {
            if (frequencyField) wavelength_ = true;
        } else if (CH == 'B') {
            if (frequencyField || field_ == 12 || field_ == 13) basePair_ = true;
        } else if (ch == 'O') Start(8);
        else if (ch == 'o') {
            Start(8);
            Field() += '-';
        } else if (CH == 'P') Start(9);
        else if (CH == 'F') Start(12);
        else if (CH == 'C') Start(13);
    }

    bool AtEntryStart() const { return field_ == 1 && fields_[1].empty() && fields_[2].empty(); }

    // Copies an enciphered value up to its "=" or ",", as it stands, into field 1.
    std::size_t KeepToken(std::string_view text, std::size_t i) {
        const std::size_t end = std::min(text.find_first_of("=,", i), text.size());
        fields_[1] = text.substr(i, end - i);
        prev_ = text[end - 1];
        return end - 1;
    }

    void Start(int field) {
        field_ = field;
        Field().clear();
    }

    std::string& Field() { return fields_[static_cast<std::size_t>(field_)]; }

    void EndEntry(std::vector<std::string>& lines) {
        const std::string& t1 = fields_[1];
        const std::string& t2 = fields_[2];
        if (!t1.empty() || !t2.empty()) {
            std::string line;
            if (wavelength_ && LeadingNumber(t1) > 0) line += 'L';
            line += t1;
            if (!t2.empty()) {
                line += '-';
                if (wavelength_ && LeadingNumber(t2) > 0) line += 'L';
                line += t2;
            }
            lines.push_back(std::move(line));
        }
        // Also after an entry without a frequency: its field must not swallow the next entry.
        ResetEntry();
    }

    void ResetEntry() {
        field_ = 1;
        for (std::string& f : fields_) f.clear();
        wavelength_ = basePair_ = false;
    }

    ErrorLog& log_;
    int field_ = 1;
    std::array<std::string, kFields + 1> fields_; // fields 1..20
    bool wavelength_ = false, basePair_ = false;
    bool flagC_ = false, flagL_ = false, flagR_ = false; // reset for each run-list string
    bool flagM_ = false;                                 // reset only by a new rebuild
    std::optional<char> prev_;                           // none before the first character
};

} // namespace

void FillList5List7(const std::vector<std::string>& SelectedPrograms, std::string_view durationText,
                    FrequencyList& list, int& EntryCount, Screen& screen, ErrorLog& log) {
    screen.DoEvents();
    list.Lines.clear();
    EntryCount = 0;
    double total = 0;
    std::optional<double> seconds; // read at the first entry, once: a list without entries never reads it
    Scanner scanner(log);
    try {
        for (std::size_t i = 1; i < SelectedPrograms.size(); ++i) {
            std::vector<std::string> pending = scanner.Scan(SelectedPrograms[i]);
            // Read before the program's lines go in: a box that overflows drops them all.
            if (!pending.empty() && !seconds) seconds = LeadingNumber(durationText);
            for (std::string& line : pending) {
                list.Lines.push_back(std::move(line));
                ++EntryCount;
                total += *seconds;
            }
        }
    } catch (const RunTimeError& e) {
        log.LogError("FillList5List7", e.Source(), e.Description());
        return;
    }
    list.RunTimeLabel = "Frequencies: " + std::to_string(list.Lines.size()) + "    Run Time " + SecondsToHMS(total, log);
    screen.DoEvents();
}

std::string CheckDurationText(std::string_view text, ErrorLog& log) { return CheckValueStrn(text, 3, 65535, 0, log); }

} // namespace vx
