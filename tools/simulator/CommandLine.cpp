/*
 * Turns the simulator's argument list into a CommandLine and refuses anything it cannot honour by
 * throwing UsageError. An Arguments cursor walks the list. ParseCommandLine reads each option in
 * turn and pulls any value through that cursor, so a value is consumed and never mistaken for an
 * option. The model-2 firmware default is applied only after the loop, so "--firmware" and
 * "--model" may come in either order.
 */
#include "tools/simulator/CommandLine.h"

#include <cstdlib>

namespace vx::sim {

const char* const kUsage =
    "usage: vorentix-sim [--model 1|2] [--firmware N] [--bridge cp210x|ch343] [--com N]\n"
    "                    [--battery MV] [--output N]\n"
    "                    [--silent] [--no-line-end] [--split] [--delay SECONDS] [--wrong-proof]\n"
    "                    [--no-ok] [--disconnect-after N] [--faults-from N] [--faults-until N]\n"
    "                    [--faults-only TEXT] [--bare-writes] [--proof-without-head]\n"
    "  --firmware  version x 100, sent as given (default 121 for model 1, 200 for model 2)\n"
    "  --com       COM number that VORENTIX_PORTS gives the simulator (default 3)\n"
    "  --battery   battery reading in mV, sent as a plain decimal number (3799.6 too)\n"
    "  --output    output reading: half the output voltage in 1/100 V\n"
    "  --faults-from  the faults --silent, --no-line-end, --split and --delay hit only from the\n"
    "                 command of that number on (0: the first); --silent --faults-from 9 answers\n"
    "                 nine commands, then nothing\n"
    "  --faults-until ... and only before the command of that number: --delay 1.3 --faults-from 4\n"
    "                 --faults-until 5 answers the fifth command alone 1.3 s late\n"
    "  --faults-only  ... and only the commands that begin with TEXT (--delay 1 --faults-only :n01=)\n"
    "  --bare-writes  answers the writes with the line ending alone, not \":ok\"\n"
    "  --proof-without-head  sends the handshake's proof without its \":r80=\"\n"
    "Prints the port entry, then \"<- \" each command and \"-> \" each reply; a command outside the\n"
    "command set is followed by \"!! \", the reason and the command.\n";

namespace {

// A forward-only cursor over the arguments. An option that takes a value advances it a second
// time.
class Arguments {
public:
    explicit Arguments(const std::vector<std::string>& arguments) : arguments_(arguments) {}

    // Moves to the next argument and tells whether there is one. The first call wraps i_ from its
    // start value to 0.
    bool Next() { return ++i_ < arguments_.size(); }
    const std::string& Current() const { return arguments_[i_]; }

    // Takes the argument after the current one as its value and moves onto it. A trailing "--com"
    // with nothing after it throws "--com needs a value".
    std::string Value(const std::string& what) {
        if (i_ + 1 >= arguments_.size()) throw UsageError(Current() + " needs " + what);
        return arguments_[++i_];
    }

    // Once Value has moved onto the value, i_ - 1 is the option, so the message names the option.
    // Trailing characters such as "3x" are refused.
    long Number() {
        const std::string value = Value("a value");
        char* end = nullptr;
        const long number = std::strtol(value.c_str(), &end, 10);
        if (*end != '\0') throw UsageError(arguments_[i_ - 1] + " needs a number");
        return number;
    }

    // Refused when no digits are read or characters follow them. "3799.6" gives 3799.6 and "3.7V"
    // throws.
    double Decimal() {
        const std::string value = Value("a value");
        char* end = nullptr;
        const double number = std::strtod(value.c_str(), &end);
        if (*end != '\0' || end == value.c_str()) throw UsageError(arguments_[i_ - 1] + " needs a number");
        return number;
    }

private:
    // Held by reference, so the vector must outlive the cursor.
    const std::vector<std::string>& arguments_;
    // One before the first argument; unsigned wrap-around makes the first Next() land on index 0.
    std::size_t i_ = static_cast<std::size_t>(-1);
};

} // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine line;
    // References into the result, so each option below writes straight into what is returned.
    Behaviour& behaviour = line.options.behaviour;
    Faults& faults = line.options.faults;
    // Set once "--firmware" is seen, so the model-2 default below cannot overwrite a given
    // version.
    bool firmwareGiven = false;
    Arguments args(arguments);
    while (args.Next()) {
        const std::string arg = args.Current();
        if (arg == "--model") {
            // Out-of-range models such as 3 are refused rather than clamped.
            behaviour.model = static_cast<int>(args.Number());
            if (behaviour.model != 1 && behaviour.model != 2) throw UsageError("--model takes 1 or 2");
        } else if (arg == "--firmware") {
            // Kept as text, not checked as a number.
            behaviour.firmware = args.Value("a value");
            firmwareGiven = true;
        } else if (arg == "--bridge") {
            const std::string chip = args.Value("cp210x or ch343");
            if (chip == "cp210x") line.options.bridge = Bridge::Cp210x;
            else if (chip == "ch343") line.options.bridge = Bridge::Ch343;
            else throw UsageError("--bridge takes cp210x or ch343");
        } else if (arg == "--com") {
            // Refused outside 1 to 127: "--com 0" and "--com 200" both throw.
            line.com = static_cast<int>(args.Number());
            if (line.com < 1 || line.com > 127) throw UsageError("--com takes 1 to 127");
        } else if (arg == "--battery") behaviour.battery = args.Decimal();
        else if (arg == "--output") behaviour.outputReading = args.Decimal();
        else if (arg == "--silent") faults.silent = true;
        else if (arg == "--no-line-end") faults.noLineEnding = true;
        else if (arg == "--split") faults.split = true;
        else if (arg == "--delay") faults.delay = std::strtod(args.Value("seconds").c_str(), nullptr);
        else if (arg == "--wrong-proof") behaviour.wrongProof = true;
        else if (arg == "--no-ok") behaviour.refuseAnswer = true;
        else if (arg == "--bare-writes") behaviour.bareWrites = true;
        else if (arg == "--proof-without-head") behaviour.proofWithoutHead = true;
        else if (arg == "--disconnect-after") faults.disconnectAfter = static_cast<int>(args.Number());
        else if (arg == "--faults-from") faults.hitFrom = static_cast<int>(args.Number());
        else if (arg == "--faults-until") faults.hitUntil = static_cast<int>(args.Number());
        else if (arg == "--faults-only") faults.hitOnly = args.Value("a text");
        else if (arg == "--help" || arg == "-h") {
            // Returns at once, so later arguments are neither read nor checked; "--help --bogus"
            // does not throw.
            line.help = true;
            return line;
        } else throw UsageError("unknown option " + arg);
    }
    // Only model 2 gets a default here. "--firmware 150 --model 2" keeps 150, while "--model 2"
    // alone gives "200". Model 1 keeps whatever Behaviour starts with.
    if (!firmwareGiven && behaviour.model == 2) behaviour.firmware = "200";
    return line;
}

} // namespace vx::sim
