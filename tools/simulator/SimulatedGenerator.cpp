/*
 * Plays the generator's side of the command set, one line at a time. Answer has CommandRules judge
 * the line, lets Reply build the answer and records any violation afterwards. Reply answers
 * readings, the model 1 handshake through Handshake and Confirm, the write table and a model 2's
 * memory slots, and refuses the rest. memory_ holds what the writes change, while challenge_ and
 * nonce_ carry one handshake from its challenge to its answer.
 */
#include "tools/simulator/SimulatedGenerator.h"

#include <charconv>

#include "generator/CommandSet.h"
#include "generator/Handshake.h"
#include "shell/LeadingNumber.h"

namespace vx::sim {

namespace {

// The reply to a line that fails to parse, is unknown or is not allowed.
constexpr const char* kRefused = ":er";

// The argument's number, held to what a long can carry (the application may send anything).
long Number(const std::string& argument) {
    const double value = LeadingNumber(argument);
    constexpr double kLimit = 2147483647.0;
    // The value is clamped before the cast, and the cast truncates toward zero: 1e10 gives
    // 2147483647, -1e10 gives -2147483647 and 3.9 gives 3.
    return static_cast<long>(value > kLimit ? kLimit : value < -kLimit ? -kLimit : value);
}

// A reading as a generator writes it: "4100", or "3799.6" for a value between two steps.
std::string Decimal(double value) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

// What a write is answered with, before the line ending.
std::string Acknowledged(const Behaviour& behaviour) {
    // With bareWrites the acknowledgement is empty, and the caller adds the line ending.
    return behaviour.bareWrites ? "" : std::string(cmd::kAccepted);
}

std::string WithoutTrailing(std::string text, char c) {
    while (!text.empty() && text.back() == c) text.pop_back();
    return text;
}

// Write commands: each sets one thing and is acknowledged (Acknowledged).
struct Write {
    std::string_view head;
    bool model2Only;
    void (*set)(GeneratorMemory&, const std::string& argument);
};
// Reply applies the first entry whose head equals the command's head.
const Write kWrites[] = {
    {cmd::kOutput, false, [](GeneratorMemory& m, const std::string& a) { m.outputOn = Number(a) == 0; }},
    {cmd::kDcMode, false, [](GeneratorMemory& m, const std::string& a) { m.working.dcMode = Number(a) != 0; }},
    {cmd::kFieldCount, false, [](GeneratorMemory& m, const std::string& a) { m.working.fieldCount = Number(a); }},
    {cmd::kFieldRange, false, [](GeneratorMemory& m, const std::string& a) { m.working.fieldRange = a; }},
    {cmd::kFrequencyList, false,
     [](GeneratorMemory& m, const std::string& a) { m.working.frequencyList = WithoutTrailing(a, ','); }},
    {cmd::kDwell, false, [](GeneratorMemory& m, const std::string& a) { m.working.dwell = Number(a); }},
    {cmd::kTestSetup, false, [](GeneratorMemory& m, const std::string& a) { m.testSetup = a; }},
    {cmd::kPowerPath, true, [](GeneratorMemory& m, const std::string& a) { m.working.highPower = Number(a) != 0; }},
};

} // namespace

std::string SimulatedGenerator::Answer(const std::string& line, const Behaviour& behaviour) {
    // rules_ sees unlocked as it was before this line, so an answer that unlocks is judged as
    // locked. Confirm may still fill violation when the rules found nothing.
    std::string violation = rules_.Check(line, behaviour.model, memory_.unlocked);
    const std::string reply = Reply(line, behaviour, violation);
    if (!violation.empty()) violations_.push_back({line, violation});
    return reply;
}

std::string SimulatedGenerator::Reply(const std::string& line, const Behaviour& behaviour, std::string& violation) {
    const auto command = cmd::Parse(line);
    if (!command) return kRefused;
    const std::string& head = command->head;
    const std::string& argument = command->argument;
    const bool model1 = behaviour.model == 1;
    Program& program = memory_.working;

    // Readings are answered for both models, whether or not the handshake has unlocked the
    // generator.
    if (head == cmd::kFirmware) return cmd::Reading(head, behaviour.firmware);
    if (head == cmd::kBattery) return cmd::Reading(head, Decimal(behaviour.battery));
    if (head == cmd::kOutputReading) return cmd::Reading(head, Decimal(behaviour.outputReading));
    if (head == cmd::kTestEnd) return cmd::Reading(head, "0");
    if (head == cmd::kChallenge && model1) return Handshake(argument, behaviour);
    if (head == cmd::kAnswer && model1) return Confirm(argument, behaviour, violation);
    for (const Write& write : kWrites) {
        if (head != write.head) continue;
        // A model 1 gets the refusal, and memory is left untouched.
        if (write.model2Only && model1) return kRefused;
        write.set(memory_, argument);
        return Acknowledged(behaviour);
    }
    if (model1) return kRefused;

    // Model 2: memory slots. A slot-name query also takes that slot's program into the one being
    // built, so that reading a slot and storing it back leaves it as it was.
    if (head == cmd::kMemoryState) {
        // For example, fieldCount 3, dwell 50, DC on, normal power and list "12,34" give
        // "3,50,1,0,12,34".
        return cmd::Reading(head, std::to_string(program.fieldCount) + "," + std::to_string(program.dwell) + "," +
                                      (program.dcMode ? "1" : "0") + "," + (program.highPower ? "1" : "0") + "," +
                                      program.frequencyList);
    }
    if (head == cmd::kStoreInSlot) {
        const long slot = Number(argument);
        // Slots 1 to kSlots are stored at index slot - 1.
        if (slot < 1 || slot > kSlots) return kRefused;
        memory_.slotPrograms[static_cast<std::size_t>(slot - 1)] = program;
        return Acknowledged(behaviour);
    }
    if (command->letter == cmd::kNameLetter) {
        // Number 0 names the working program. Numbers 1 to kSlots with an argument starting with
        // '?' query that slot, and an unnamed slot answers "-".
        if (command->number == 0) {
            program.name = argument;
            return Acknowledged(behaviour);
        }
        if (command->number > kSlots || argument.empty() || argument[0] != '?') return kRefused;
        program = memory_.slotPrograms[static_cast<std::size_t>(command->number - 1)];
        return cmd::SlotNameReply(command->number, program.name.empty() ? "-" : program.name);
    }
    return kRefused;
}

std::string SimulatedGenerator::Handshake(const std::string& argument, const Behaviour& behaviour) {
    challenge_ = WithoutTrailing(argument, ',');
    // A new challenge drops any pending one and locks the generator again until its own answer is
    // confirmed.
    nonce_.clear();
    memory_.unlocked = false; // writes wait for this handshake's end
    proofWrong_ = behaviour.wrongProof;
    std::uniform_int_distribution<int> digit(0, 9);
    for (int i = 0; i < 9; ++i) nonce_ += static_cast<char>('0' + digit(random_));
    std::string proof = HandshakeExpected(challenge_, nonce_);
    // The first character is changed: '3' becomes '4' and '9' becomes '1', so the proof sent
    // differs from the expected one.
    if (behaviour.wrongProof) proof[0] = proof[0] == '9' ? '1' : static_cast<char>(proof[0] + 1);
    return (behaviour.proofWithoutHead ? "" : std::string(cmd::kChallenge)) + proof + "," + nonce_;
}

std::string SimulatedGenerator::Confirm(const std::string& argument, const Behaviour& behaviour,
                                        std::string& violation) {
    // A right answer needs a pending nonce; trailing '.' characters of the answer are ignored.
    const bool right = !nonce_.empty() && WithoutTrailing(argument, '.') == HandshakeAnswer(challenge_, nonce_);
    // A reason from the rules is kept; otherwise the first matching case here gives the reason.
    if (violation.empty()) {
        if (nonce_.empty()) violation = "an answer without a challenge";
        else if (proofWrong_) violation = "an answer to a wrong proof";
        else if (!right) violation = "a wrong answer";
    }
    // Each challenge takes one answer: a second answer finds no nonce and is judged an answer
    // without a challenge.
    nonce_.clear();
    // With refuseAnswer even a right answer is refused, and the generator stays locked.
    if (!right || behaviour.refuseAnswer) return kRefused;
    memory_.unlocked = true;
    return std::string(cmd::kAccepted);
}

} // namespace vx::sim
