/*
 * Builds the command lines sent to the generator and parses its replies. Each builder joins a
 * command head with its argument through Join, mostly ending with a comma. Slot numbers pass
 * through SlotDigits so heads stay two digits wide. Parse splits a reply line into its head,
 * letter, slot and value.
 */
#include "generator/CommandSet.h"

#include <cctype>

#include "shell/TextHelpers.h"

namespace vx::cmd {

namespace {

std::string Join(std::string_view head, std::string_view argument) {
    std::string out(head);
    out += argument;
    return out;
}

// Name heads take the form ":" plus the name letter, two slot digits and "=", so slot 7 yields the
// letter followed by "07=".
std::string NameHead(int slot) { return std::string(":") + kNameLetter + SlotDigits(slot) + "="; }

// Readings carry a dummy "0," argument.
constexpr std::string_view kReadArgument = "0,";
constexpr std::string_view kQueryArgument = "?";

} // namespace

std::string SlotDigits(int slot) {
    const std::string digits = std::to_string(slot);
    // Pads only to two digits: 7 gives "07" and 12 stays "12", while 100 gives "100".
    return digits.size() < 2 ? "0" + digits : digits;
}

std::string ReadFirmware() { return Join(kFirmware, kReadArgument); }
std::string Challenge(std::string_view challenge) { return Join(kChallenge, challenge) + ","; }
std::string Answer(std::string_view answer) { return Join(kAnswer, answer) + "."; }
// Output sends "0," for on and "1," for off, the reverse of PowerPath and DcMode.
std::string Output(bool on) { return Join(kOutput, on ? "0," : "1,"); }
std::string PowerPath(bool highPower) { return Join(kPowerPath, highPower ? "1," : "0,"); }
std::string DcMode(bool on) { return Join(kDcMode, on ? "1," : "0,"); }
std::string FieldCount(long count) { return Join(kFieldCount, std::to_string(count)) + ","; }
// The count follows a fixed "0,", so a count of 5 sends "0,5,".
std::string FieldRange(long count) { return Join(kFieldRange, "0," + std::to_string(count)) + ","; }
std::string FrequencyList(std::string_view codes) { return Join(kFrequencyList, codes) + ","; }
std::string Dwell(long seconds) { return Join(kDwell, std::to_string(seconds)) + ","; }
std::string StoreInSlot(int slot) { return Join(kStoreInSlot, SlotDigits(slot)) + ","; }
// Slot 0 names the current setup, and no comma follows the name.
std::string SetName(std::string_view name) { return Join(NameHead(0), name); }
std::string QuerySlotName(int slot) { return DumpSlotName(slot) + ","; }
std::string DumpSlotName(int slot) { return Join(NameHead(slot), kQueryArgument); }
std::string QueryMemoryState() { return Join(kMemoryState, kQueryArgument) + ","; }
std::string TestSetup() { return Join(kTestSetup, "3000,"); }
std::string ReadBattery() { return Join(kBattery, kReadArgument); }
std::string ReadOutputVoltage() { return Join(kOutputReading, kReadArgument); }
std::string EndTest() { return Join(kTestEnd, kReadArgument); }

std::string Reading(std::string_view head, std::string_view value) { return Join(head, value) + ","; }
std::string ReadingText(std::string_view reply, std::string_view head) {
    // Takes the head out of the reply, then the commas, leaving the bare value.
    return ReplaceText(ReplaceText(reply, head, "", false), ",", "", false);
}
std::string SlotNameReply(int slot, std::string_view name) { return Join(NameHead(slot), name); }

std::optional<Parsed> Parse(std::string_view line) {
    // A line of the form ":A07=x" gives head ":A07=", letter 'A', slot 7 and value "x". The
    // unsigned char casts keep isalpha and isdigit defined for bytes above 127.
    if (line.size() < 5 || line[0] != ':' || !std::isalpha(static_cast<unsigned char>(line[1])) ||
        !std::isdigit(static_cast<unsigned char>(line[2])) || !std::isdigit(static_cast<unsigned char>(line[3])) ||
        line[4] != '=')
        return std::nullopt;
    return Parsed{std::string(line.substr(0, 5)), line[1], (line[2] - '0') * 10 + (line[3] - '0'),
                  std::string(line.substr(5))};
}

} // namespace vx::cmd
