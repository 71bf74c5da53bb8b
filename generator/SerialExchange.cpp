/*
 * Sends a text to the open port and collects its reply. SendCommand and WriteToPort count a reply
 * as complete once an expected text appears anywhere in it; SendCommandFor waits for a whole line
 * of a given form. All three go through Exchange, which empties stale input, writes the text in
 * pieces, then reads into ReceiveBuffer until its completion test passes, and gives "" otherwise.
 * OpenPort and BusyWait use the same port and clock.
 */
#include "generator/SerialExchange.h"

#include "shell/RunTimeError.h"

namespace vx {

std::string SerialExchange::SendCommand(int portIndex, const std::string& command, const std::string& expected,
                                        double timeout) {
    return WriteToPort(portIndex, command + "\r\n", expected, timeout);
}

std::string GeneratorText(int portIndex) {
    // Port index 0 is "Generator 1", so the number matches the COM number that OpenPort opens.
    return portIndex < 0 ? "no Generator" : "Generator " + std::to_string(portIndex + 1);
}

ReplyForm LineStartingWith(std::string head) {
    // A line shorter than the head yields itself from substr, which can never equal the longer
    // head, so it never matches; an empty head matches every line.
    return [head = std::move(head)](std::string_view line) { return line.substr(0, head.size()) == head; };
}

std::optional<std::string> ReplyLine(std::string_view received, std::string_view terminator, const ReplyForm& form) {
    // With an empty terminator, find would return start each time and the loop below would never
    // advance.
    if (terminator.empty()) return std::nullopt;
    // Example: received "x\r\n:n03=ab\r\n:n0" with terminator "\r\n" and head ":n03=" skips "x",
    // returns ":n03=ab\r\n", and ignores the unended tail.
    for (std::size_t start = 0, end; (end = received.find(terminator, start)) != std::string_view::npos;
         start = end + terminator.size()) {
        if (form(received.substr(start, end - start)))
            return std::string(received.substr(start, end + terminator.size() - start));
    }
    return std::nullopt;
}

std::string SerialExchange::SendCommandFor(int portIndex, const std::string& command, const std::string& terminator,
                                           const ReplyForm& form, double timeout) {
    const std::string received = Exchange(
        portIndex, command + "\r\n",
        [&](const std::string& buffer) { return ReplyLine(buffer, terminator, form).has_value(); }, timeout);
    // The completion test and the result use the same ReplyLine, so the returned line is the one
    // that ended the wait.
    return ReplyLine(received, terminator, form).value_or("");
}

std::string SerialExchange::WriteToPort(int portIndex, const std::string& text, const std::string& expected,
                                        double timeout) {
    return Exchange(
        portIndex, text, [&](const std::string& received) { return received.find(expected) != std::string::npos; },
        timeout);
}

std::string SerialExchange::Exchange(int portIndex, const std::string& text,
                                     const std::function<bool(const std::string&)>& complete, double timeout) {
    try {
        // Replies that came too late for an earlier command must not be taken for this one's.
        while (port_.InputCount() > 0) port_.Read();
        // The drain above runs even when this check then refuses to write.
        if (portIndex < 0 || portIndex > kHighestPortIndex || !port_.IsOpen()) return "";

        // The generator takes a long text in pieces, with time to digest each.
        std::size_t sent = 0;
        // A 13000-character text goes out as 6000, pause, 6000, pause, 1000; exactly 6000
        // characters is a single write with no pause.
        for (; text.size() - sent > kPieceSize; sent += kPieceSize) {
            port_.Write(text.substr(sent, kPieceSize));
            BusyWait(kPiecePause);
        }
        port_.Write(text.substr(sent));

        // Two periods of the time-out; a reply that is slow but whole still counts.
        ReceiveBuffer.clear();
        for (int period = 0; period < 2; ++period) {
            const double start = clock_.MonotonicSeconds();
            // Each period restarts its clock, so a timeout of 2 lets the reply take about 4
            // seconds; elapsed <= timeout still reads once when the timeout is 0.
            for (double elapsed = 0; elapsed <= timeout; elapsed = clock_.MonotonicSeconds() - start) {
                ReceiveBuffer += port_.Read();
                if (complete(ReceiveBuffer)) return ReceiveBuffer;
                port_.WaitForData(timeout - elapsed);
            }
        }
        return "";
    } catch (const RunTimeError&) {
        // Drops the last two characters, the line ending, so the log shows the bare command; a
        // shorter text logs as "".
        const std::string command = text.substr(0, text.size() < 2 ? 0 : text.size() - 2);
        log_.LogError("WriteToPort", command, GeneratorText(portIndex));
        return "";
    }
}

bool SerialExchange::OpenPort(int portIndex) {
    // openRefused_ is reset so it describes only this call's outcome.
    port_.Close();
    openRefused_ = false;
    try {
        port_.Open(portIndex + 1);
        return true;
    } catch (const RunTimeError& e) {
        // Only kPortRefusedError sets the flag; a missing or busy port leaves it false.
        openRefused_ = e.Number() == kPortRefusedError;
        log_.LogError("OpenPort", e.Source(), e.Description());
        port_.Close();
        return false;
    }
}

void SerialExchange::BusyWait(double seconds) {
    // Sleeps the remaining time in a loop, so a Sleep that returns early is followed by another;
    // zero or negative seconds return at once.
    const double start = clock_.MonotonicSeconds();
    for (double elapsed = 0; elapsed < seconds; elapsed = clock_.MonotonicSeconds() - start)
        clock_.Sleep(seconds - elapsed);
}

} // namespace vx
