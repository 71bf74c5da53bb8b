#pragma once
// One command out, one reply back. The exchange empties the port first, sends the text (in pieces
// of 6000 characters with a 4-second pause after each but the last), and collects what arrives
// until the reply is complete or the time-out has run out twice; nothing is sent again. Two calls
// tell a complete reply apart:
// - SendCommand: what arrived contains the expected text anywhere; all of it is the reply (the
//   transfer's and the store's writes, the handshake's confirmation).
// - SendCommandFor: what arrived holds a whole line (ended by the terminator) of the reply's own
//   form, a ReplyForm; that line alone is the reply. The lines before it, late replies to earlier
//   commands, are read past (the readings, the slot names, the handshake's proof, the maintenance
//   commands).
// How long each command may take is decided in one place for every caller: ReplyWait
// (GeneratorState.h).

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "generator/SerialPort.h"
#include "shell/Clock.h"
#include "shell/ErrorLog.h"

namespace vx {

// Whether a command got its reply line. The exchange gives "" for every way a command can go
// unanswered (silence, a reply without its ending, a port that cannot be written, no port open),
// and a reply only once the expected text has come: an empty reply is a failure, even where the
// caller does not look at the reply's text.
inline bool Answered(const std::string& reply) { return !reply.empty(); }

// The error log's name of the generator on a port: "Generator N" for COM N, "no Generator" for none.
std::string GeneratorText(int portIndex);

// Which received line is the reply to a command, told by its form (without its line ending).
using ReplyForm = std::function<bool(std::string_view line)>;
// The form of a reply that begins with the head of its command (a reading, a slot name).
ReplyForm LineStartingWith(std::string head);
// The first whole line of received (ended by terminator) that has the form, with its ending;
// nullopt when none has come yet.
std::optional<std::string> ReplyLine(std::string_view received, std::string_view terminator, const ReplyForm& form);

class SerialExchange {
public:
    static constexpr std::size_t kPieceSize = 6000;
    static constexpr double kPiecePause = 4.0; // seconds
    static constexpr int kHighestPortIndex = 126; // COM127

    SerialExchange(SerialPort& port, Clock& clock, ErrorLog& log) : port_(port), clock_(clock), log_(log) {}

    // The command with CR LF appended; the reply, or "" when none came in time.
    std::string SendCommand(int portIndex, const std::string& command, const std::string& expected,
                            double timeout);
    // As SendCommand, for a command whose reply is read: only a whole line of the reply's form
    // answers it, and the lines before it, late replies to earlier commands, are read past instead
    // of being taken for this one's. The reply line with its terminator, or "".
    std::string SendCommandFor(int portIndex, const std::string& command, const std::string& terminator,
                               const ReplyForm& form, double timeout);
    // text carries its line ending. The port index only has to lie in 0..126: the text goes to
    // the open port. A failure of the port logs "WriteToPort" and gives "".
    std::string WriteToPort(int portIndex, const std::string& text, const std::string& expected,
                            double timeout);
    // Closes the port and opens it again on COM portIndex + 1; a failure logs "OpenPort" and
    // leaves the port closed.
    bool OpenPort(int portIndex);
    // Whether the last OpenPort failed because the system refuses this user the port.
    bool OpenRefused() const { return openRefused_; }
    // A fixed pause that nothing interrupts.
    void BusyWait(double seconds);

    SerialPort& Port() { return port_; }

private:
    std::string Exchange(int portIndex, const std::string& text,
                         const std::function<bool(const std::string&)>& complete, double timeout);

    SerialPort& port_;
    Clock& clock_;
    ErrorLog& log_;
    std::string ReceiveBuffer;
    bool openRefused_ = false;
};

} // namespace vx
