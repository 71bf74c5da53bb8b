#include "generator/Handshake.h"

#include <algorithm>
#include <array>

#include "generator/CommandSet.h"
#include "shell/TextHelpers.h"

namespace vx {

namespace {

constexpr std::size_t kDigits = 9;
constexpr std::size_t kShortestProof = 6;

// Digit value of the character at i (cycling over the text); 0 for an empty text.
unsigned ValueAt(std::string_view text, std::size_t i) {
    if (text.empty()) return 0;
    const auto c = static_cast<unsigned char>(text[i % text.size()]);
    return c >= '0' && c <= '9' ? c - '0' : c;
}

// Nine digits 1..9 from weighted sums of challenge and nonce values; the weights and the offsets
// into the texts make each output digit depend on several inputs.
struct Mix {
    unsigned challengeWeight, challengeStep, nonceWeight, nonceShift, mirrorWeight, positionWeight, bias;
};

std::string Compute(std::string_view challenge, std::string_view nonce, const Mix& m) {
    std::string out(kDigits, '1');
    unsigned carry = m.bias;
    for (std::size_t i = 0; i < kDigits; ++i) {
        const unsigned sum = m.challengeWeight * ValueAt(challenge, i * m.challengeStep) +
                             m.nonceWeight * ValueAt(nonce, i + m.nonceShift) +
                             m.mirrorWeight * ValueAt(nonce, kDigits - 1 - i) +
                             m.positionWeight * static_cast<unsigned>(i) + carry;
        carry = sum % 7;
        out[i] = static_cast<char>('1' + sum % 9);
    }
    return out;
}

constexpr Mix kProofMix{7, 1, 3, 3, 1, 5, 4};
constexpr Mix kAnswerMix{5, 2, 4, 0, 2, 2, 1};

} // namespace

std::string MakeHandshakeChallenge() {
    std::random_device device;
    std::mt19937 random(device());
    return MakeHandshakeChallenge(random);
}

std::string MakeHandshakeChallenge(std::mt19937& random) {
    std::string digits = "123456789";
    std::shuffle(digits.begin(), digits.end(), random);
    return digits;
}

std::string HandshakeExpected(std::string_view challenge, std::string_view nonce) {
    return Compute(challenge, nonce, kProofMix);
}

std::string HandshakeAnswer(std::string_view challenge, std::string_view nonce) {
    return Compute(challenge, nonce, kAnswerMix);
}

std::optional<HandshakeReply> ParseHandshakeReply(std::string reply) {
    reply = ReplaceText(reply, cmd::kChallenge, "", false);
    const auto comma = reply.find(',');
    if (comma == std::string::npos || comma < kShortestProof) return std::nullopt;
    const std::string rest = reply.substr(comma + 1);
    if (rest.size() <= kDigits) return std::nullopt;
    return HandshakeReply{reply.substr(0, comma), rest.substr(0, kDigits)};
}

bool GeneratorHandshake(SerialExchange& exchange, const GeneratorState& state, int portIndex) {
    return RunGeneratorHandshake(exchange, state, portIndex) == HandshakeOutcome::Accepted;
}

HandshakeOutcome RunGeneratorHandshake(SerialExchange& exchange, const GeneratorState& state, int portIndex) {
    if (state.GeneratorModel != 1) return HandshakeOutcome::Accepted;
    const std::string challenge = MakeHandshakeChallenge();
    // The proof comes with the challenge's head or without one. A line that cannot be a proof is
    // read past: a bare line ending (all a model 1 promises for its writes) or a line with another
    // reply's head, late for an earlier command. Once the proof has come, the generator has answered
    // everything before it, so the confirmation's reply is its own.
    const std::string& terminator = state.ReplyTerminator;
    const auto proofForm = [&terminator](std::string_view line) {
        const bool otherHead =
            !line.empty() && line[0] == ':' && line.substr(0, cmd::kChallenge.size()) != cmd::kChallenge;
        return !otherHead && ParseHandshakeReply(std::string(line) + terminator).has_value();
    };
    const std::string command = cmd::Challenge(challenge);
    const std::string received = exchange.SendCommandFor(portIndex, command, terminator, proofForm,
                                                         ReplyWait(state, command, SentFor::Other));
    if (!Answered(received)) return HandshakeOutcome::Unanswered;
    const auto reply = ParseHandshakeReply(received);
    if (!reply || reply->proof != HandshakeExpected(challenge, reply->nonce)) return HandshakeOutcome::Refused;
    const std::string answer = cmd::Answer(HandshakeAnswer(challenge, reply->nonce));
    const std::string confirmation = exchange.SendCommand(portIndex, answer, terminator,
                                                          ReplyWait(state, answer, SentFor::Other));
    if (!Answered(confirmation)) return HandshakeOutcome::Unanswered;
    return confirmation.find(cmd::kAccepted) != std::string::npos ? HandshakeOutcome::Accepted
                                                                    : HandshakeOutcome::Refused;
}

} // namespace vx
