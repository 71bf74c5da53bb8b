/*
 * Judges each line a client sends as a generator would and returns the reason it breaks the rules,
 * empty when it keeps them. Check handles ":nNN=" slot commands on its own. Any other line is
 * looked up by its head in kCommands, then checked against its model, the model-1 handshake and
 * the argument checker of its entry. Every table command then passes to CheckProgram. CheckProgram
 * keeps fieldCount_ and listDue_ from line to line, so a program must come as field count, range,
 * frequency list and dwell before it is switched on or stored. Because of that state, a reason can
 * depend on earlier lines, not just on the line given.
 */
#include "tools/simulator/CommandRules.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace vx::sim {

namespace {

using Reason = std::string;

// Model value of a command that both models take.
constexpr int kBoth = 0;
// Names longer than this are refused, and the message in Name spells out the same 59.
constexpr std::size_t kNameLimit = 59;
constexpr long kShortestDwell = 3, kLongestDwell = 65535;
// Slots run from 01 up to this.
constexpr int kLastSlot = 20;
// The characters a slot name may hold (letters of either case and digits, besides these).
constexpr std::string_view kNameMarks = " ^'@{}[],$=!-#().+~_";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// False on an empty text, so an empty argument is never taken as a number.
bool AllDigits(std::string_view text) { return !text.empty() && std::all_of(text.begin(), text.end(), IsDigit); }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// A plain decimal number: digits, no sign, blank or leading zero.
std::optional<long> Number(std::string_view text) {
    // "0" passes, while "007", "" and "+5" fail. More than 15 digits is refused before the value
    // is built.
    if (!AllDigits(text) || (text.size() > 1 && text[0] == '0') || text.size() > 15) return std::nullopt;
    long value = 0;
    for (char c : text) value = value * 10 + (c - '0');
    return value;
}

// The argument without its closing ",", or nullopt when it has none.
std::optional<std::string_view> Closed(std::string_view argument) {
    // "12," gives "12", a bare "," gives an empty view, and "12" with no comma gives nullopt.
    if (argument.empty() || argument.back() != ',') return std::nullopt;
    return argument.substr(0, argument.size() - 1);
}

Reason Exactly(std::string_view argument, std::string_view expected) {
    return argument == expected ? "" : "argument " + Quoted(argument) + " is not " + Quoted(expected);
}

// value is written only once the comma is found, and is nullopt for a bad number. Callers read
// *value only after an empty reason.
Reason NumberArgument(std::string_view argument, std::optional<long>& value) {
    const auto inner = Closed(argument);
    if (!inner) return "no closing \",\"";
    value = Number(*inner);
    return value ? "" : Quoted(*inner) + " is not a plain decimal number";
}

Reason Switch(const std::string& argument) {
    return argument == "0," || argument == "1," ? "" : "argument " + Quoted(argument) + " is neither \"0,\" nor \"1,\"";
}

// The digit 0 is outside the set, so "012345678" fails.
Reason NineDigits(std::string_view digits, std::string_view what) {
    if (digits.size() != 9 || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '1' && c <= '9'; }))
        return std::string(what) + " " + Quoted(digits) + " is not nine digits 1 to 9";
    return "";
}

// Nine digits that sort to "123456789" are a permutation of 1 to 9. "912345678," passes;
// "112345678," fails as a repeat.
Reason Challenge(const std::string& argument) {
    const auto inner = Closed(argument);
    if (!inner) return "no closing \",\"";
    if (Reason r = NineDigits(*inner, "challenge"); !r.empty()) return r;
    std::string sorted(*inner);
    std::sort(sorted.begin(), sorted.end());
    return sorted == "123456789" ? "" : "challenge " + Quoted(*inner) + " repeats a digit";
}

// Ends in "." rather than ",", and unlike the challenge it may repeat digits.
Reason Answer(const std::string& argument) {
    if (argument.empty() || argument.back() != '.') return "no closing \".\"";
    return NineDigits(std::string_view(argument).substr(0, argument.size() - 1), "answer");
}

// Exactly two digits: "5" must be sent as "05", and "00" and "21" fail. The stoi call only ever
// sees two digits.
Reason Slot(std::string_view digits) {
    if (digits.size() == 2 && AllDigits(digits) && digits != "00" && std::stoi(std::string(digits)) <= kLastSlot)
        return "";
    return "slot " + Quoted(digits) + " is not 01 to 20";
}

Reason StoreSlot(const std::string& argument) {
    const auto inner = Closed(argument);
    return inner ? Slot(*inner) : "no closing \",\"";
}

// The name is the whole argument, with no closing comma. Length is checked before the characters.
Reason Name(const std::string& name) {
    if (name.size() > kNameLimit) return "name of " + std::to_string(name.size()) + " characters, more than 59";
    for (char c : name) {
        if (!IsLetter(c) && !IsDigit(c) && kNameMarks.find(c) == std::string_view::npos)
            return "name " + Quoted(name) + " holds a character outside the name set";
    }
    return "";
}

// A frequency code: an optional "-", a mantissa of 1 to 8 digits that begins with no "0" (but
// for the code "00"), then one exponent digit.
bool WellFormedCode(std::string_view code) {
    // "783" is mantissa 78 with exponent 3, and "-102" also passes. "05" fails on its leading zero
    // and "7" fails as too short.
    if (code == "00") return true;
    if (!code.empty() && code[0] == '-') code.remove_prefix(1);
    return code.size() >= 2 && code.size() <= 9 && AllDigits(code) && code[0] != '0';
}

// The codes of a frequency list (each followed by one ","), and how many of them count as fields:
// all but those with a minus sign.
Reason FrequencyList(const std::string& argument, long& fields) {
    // "783,-102,1004," gives the codes 783, -102 and 1004, and fields = 2 because the minus-signed
    // code is not counted.
    const auto inner = Closed(argument);
    if (!inner) return "no closing \",\"";
    fields = 0;
    std::size_t start = 0;
    for (;;) {
        // With no comma left, find returns npos and the min clamps it to the end, which marks the
        // last code.
        const std::size_t end = std::min(inner->find(',', start), inner->size());
        const std::string_view code = inner->substr(start, end - start);
        // Catches doubled commas such as "12,,13" and a list ending ",,".
        if (code.empty()) return "empty frequency code in the list";
        if (!WellFormedCode(code)) return "frequency code " + Quoted(code) + " is not well formed";
        if (code[0] != '-') ++fields;
        if (end == inner->size()) return "";
        start = end + 1;
    }
}

// The commands of the set with what their argument must be. Program commands are checked with
// their order by CommandRules::CheckProgram.
struct Command {
    std::string_view head;
    int model; // 1 or 2, or kBoth
    // A write on a model 1 is refused until the handshake has passed.
    bool write;
    // A nullptr means that only CheckProgram judges the argument.
    Reason (*argument)(const std::string&);
};
// Searched in order for the first head that begins the line.
const Command kCommands[] = {
    {":r00=", kBoth, false, [](const std::string& a) { return Exactly(a, "0,"); }},
    {":r80=", 1, false, Challenge},
    {":w81=", 1, false, Answer},
    {":w09=", kBoth, true, Switch},
    {":w07=", 2, true, Switch},
    {":w08=", kBoth, true, Switch},
    {":w10=", kBoth, true, nullptr},
    {":w11=", kBoth, true, nullptr},
    {":w12=", kBoth, true, nullptr},
    {":w13=", kBoth, true, nullptr},
    {":w15=", 2, true, StoreSlot},
    {":r07=", 2, false, [](const std::string& a) { return Exactly(a, "?,"); }},
    {":w31=", kBoth, true, [](const std::string& a) { return Exactly(a, "3000,"); }},
    {":r52=", kBoth, false, [](const std::string& a) { return Exactly(a, "0,"); }},
    {":r51=", kBoth, false, [](const std::string& a) { return Exactly(a, "0,"); }},
    {":r90=", kBoth, false, [](const std::string& a) { return Exactly(a, "0,"); }},
};

std::string ListDue(long count) {
    return "the field count " + std::to_string(count) + " is still waiting for its frequency list";
}

} // namespace

std::string CommandRules::Check(const std::string& line, int model, bool unlocked) {
    // Any model other than 1 is treated as a model 2.
    const int own = model == 1 ? 1 : 2;
    // Slot commands are ":n", two digits and "=", with the slot number in the head itself, so the
    // table cannot match them.
    const bool named = line.size() >= 5 && line.compare(0, 2, ":n") == 0 && line[4] == '=' &&
                       AllDigits(std::string_view(line).substr(2, 2));
    if (named) {
        if (own != 2) return "a model-2 command sent to a model 1";
        const std::string slot = line.substr(2, 2), argument = line.substr(5);
        // Slot "00" carries a name and leaves the program being built untouched.
        if (slot == "00") return Name(argument);
        listDue_ = false; // a slot's program is taken into the one being built
        // Cleared even when the slot check below fails. A ":w11=" or ":w12=" that follows without
        // a new ":w10=" is then refused.
        fieldCount_.reset();
        if (Reason r = Slot(slot); !r.empty()) return r;
        return argument == "?," || argument == "?" ? "" : "slot query " + Quoted(argument) + " is neither \"?,\" nor \"?\"";
    }
    const auto command = std::find_if(std::begin(kCommands), std::end(kCommands), [&](const Command& c) {
        return line.compare(0, c.head.size(), c.head) == 0;
    });
    if (command == std::end(kCommands)) return "unknown command";
    if (command->model != kBoth && command->model != own)
        return "a model-" + std::to_string(command->model) + " command sent to a model " + std::to_string(own);
    // ":r80=" and ":w81=" are not writes, so the handshake itself is let through.
    if (own == 1 && command->write && !unlocked) return "a write before a passed handshake";
    const std::string head(command->head), argument = line.substr(head.size());
    if (command->argument) {
        if (Reason r = command->argument(argument); !r.empty()) return r;
    }
    // CheckProgram passes any head it does not track.
    return CheckProgram(head, argument);
}

// The program is built by ":w10=" (field count), ":w11=" (the same count as a range), ":w12="
// (the list of that many fields) and ":w13=" (dwell); it goes into use at ":w09=0," (output on)
// or ":w15=" (stored in a slot), by which time its list must have come.
std::string CommandRules::CheckProgram(const std::string& head, const std::string& argument) {
    std::optional<long> value;
    // A new count replaces the old one even when the old one still waited for its list. ":w10=4,"
    // then ":w10=2," reports the 4 and keeps 2.
    if (head == ":w10=") {
        if (Reason r = NumberArgument(argument, value); !r.empty()) return r;
        const bool due = listDue_;
        const long previous = fieldCount_.value_or(0);
        fieldCount_ = value;
        // A count of 0 waits for no list.
        listDue_ = *value > 0;
        return due ? ListDue(previous) : "";
    }
    if (head == ":w11=") {
        // ":w11=0,4," leaves "4," to be read as the range, which must equal the last field count.
        if (argument.compare(0, 2, "0,") != 0) return "field range " + Quoted(argument) + " does not begin with \"0,\"";
        if (Reason r = NumberArgument(argument.substr(2), value); !r.empty()) return r;
        if (!fieldCount_) return "a field range without a field count";
        if (*value != *fieldCount_)
            return "field range of " + std::to_string(*value) + " after a field count of " + std::to_string(*fieldCount_);
        return "";
    }
    if (head == ":w12=") {
        long fields = 0;
        if (Reason r = FrequencyList(argument, fields); !r.empty()) return r;
        if (!fieldCount_) return "a frequency list without a field count";
        // Cleared before the count comparison, so a mismatch is reported here once and not again
        // when the output goes on.
        listDue_ = false;
        if (fields != *fieldCount_)
            return "a list of " + std::to_string(fields) + " fields after a field count of " + std::to_string(*fieldCount_);
        return "";
    }
    if (head == ":w13=") {
        if (Reason r = NumberArgument(argument, value); !r.empty()) return r;
        // ":w13=2," and ":w13=70000," are both refused.
        if (*value < kShortestDwell || *value > kLongestDwell)
            return "dwell " + std::to_string(*value) + " outside 3 to 65535";
        return "";
    }
    // Only output on ("0,") or storing in a slot counts as putting the program into use; ":w09=1,"
    // does not.
    if ((head == ":w09=" && argument == "0,") || head == ":w15=") {
        if (listDue_) {
            listDue_ = false;
            // fieldCount_ is always set while listDue_ holds, since only ":w10=" sets listDue_.
            // The flag is cleared so the fault is reported once.
            return ListDue(*fieldCount_);
        }
    }
    return "";
}

} // namespace vx::sim
