#pragma once
// Every command text the application sends to the generator, and the heads of the replies it reads,
// built here and nowhere else. A command is ":" letter two digits "=" arguments; the exchange
// appends CR LF. Numbers are plain decimal digits; NN is a memory slot "01" to "20".

#include <optional>
#include <string>
#include <string_view>

namespace vx::cmd {

// Command heads. A reading's reply repeats its head before the value (":r00=121,").
inline constexpr std::string_view kFirmware = ":r00=";      // firmware version x 100
inline constexpr std::string_view kMemoryState = ":r07=";   // model 2
inline constexpr std::string_view kOutputReading = ":r51="; // half the output voltage, 1/100 V
inline constexpr std::string_view kBattery = ":r52=";       // battery voltage, mV
inline constexpr std::string_view kChallenge = ":r80=";     // handshake, model 1
inline constexpr std::string_view kTestEnd = ":r90=";
inline constexpr std::string_view kPowerPath = ":w07=";     // model 2
inline constexpr std::string_view kDcMode = ":w08=";
inline constexpr std::string_view kOutput = ":w09=";        // 1 off, 0 on
inline constexpr std::string_view kFieldCount = ":w10=";
inline constexpr std::string_view kFieldRange = ":w11=";
inline constexpr std::string_view kFrequencyList = ":w12="; // also the placeholder row of the store queue
inline constexpr std::string_view kDwell = ":w13=";
inline constexpr std::string_view kStoreInSlot = ":w15=";   // model 2
inline constexpr std::string_view kTestSetup = ":w31=";
inline constexpr std::string_view kAnswer = ":w81=";        // handshake, model 1
inline constexpr char kNameLetter = 'n';                    // ":n" NN "=": slot names, model 2
// What a generator puts in its reply to an accepted handshake answer.
inline constexpr std::string_view kAccepted = ":ok";

// The two digits of a slot number (1 to 20; 0 is the program being built).
std::string SlotDigits(int slot);

std::string ReadFirmware();                          // ":r00=0,"
std::string Challenge(std::string_view challenge);   // ":r80=" C ","
std::string Answer(std::string_view answer);         // ":w81=" A "."
std::string Output(bool on);                         // ":w09=0," on, ":w09=1," off
std::string PowerPath(bool highPower);               // ":w07=1," / ":w07=0,"
std::string DcMode(bool on);                         // ":w08=1," / ":w08=0,"
std::string FieldCount(long count);                  // ":w10=" n ","
std::string FieldRange(long count);                  // ":w11=0," n ","
std::string FrequencyList(std::string_view codes);   // ":w12=" codes "," (codes without trailing comma)
std::string Dwell(long seconds);                     // ":w13=" d ","
std::string StoreInSlot(int slot);                   // ":w15=" NN ","
std::string SetName(std::string_view name);          // ":n00=" name, no closing ","
std::string QuerySlotName(int slot);                 // ":n" NN "=?,"
std::string DumpSlotName(int slot);                  // ":n" NN "=?"
std::string QueryMemoryState();                      // ":r07=?,"
std::string TestSetup();                             // ":w31=3000,"
std::string ReadBattery();                           // ":r52=0,"
std::string ReadOutputVoltage();                     // ":r51=0,"
std::string EndTest();                               // ":r90=0,"

// A reading's reply: head, value, "," (what a generator sends to ":r00=0,", ":r52=0," ...).
std::string Reading(std::string_view head, std::string_view value);
// A received reading without its head and its commas: the value leads what is left.
std::string ReadingText(std::string_view reply, std::string_view head);
// The reply to a slot-name query: ":n" NN "=" name ("-" for none).
std::string SlotNameReply(int slot, std::string_view name);

// A received line split into its head (":" letter two digits "=") and its argument; nullopt when
// the line does not have that form.
struct Parsed {
    std::string head;
    char letter;
    int number;
    std::string argument;
};
std::optional<Parsed> Parse(std::string_view line);

} // namespace vx::cmd
