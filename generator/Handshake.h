#pragma once
// The model-1 handshake: the application sends a random challenge, the generator proves itself
// with a proof computed from the challenge and a nonce of its own, the application answers from
// challenge and nonce, and the generator confirms with ":ok".

#include <optional>
#include <random>
#include <string>
#include <string_view>

#include "generator/GeneratorState.h"
#include "generator/SerialExchange.h"

namespace vx {

// A random arrangement of the digits 1 to 9, each once, from a source seeded anew at every call.
std::string MakeHandshakeChallenge();
std::string MakeHandshakeChallenge(std::mt19937& random);

// The generator's proof and the application's answer: two different fixed digit computations of
// challenge and nonce, each nine digits 1 to 9. Shared with the generator's firmware, so they must
// never change. Any character counts: a non-digit stands for its code.
std::string HandshakeExpected(std::string_view challenge, std::string_view nonce);
std::string HandshakeAnswer(std::string_view challenge, std::string_view nonce);

// The reply to the challenge: optional ":r80=", proof, ",", the nine-character nonce, then at
// least one more character (the line ending). nullopt when it has not that shape.
struct HandshakeReply {
    std::string proof, nonce;
};
std::optional<HandshakeReply> ParseHandshakeReply(std::string reply);

// True when the generator is accepted, or at once when it is not a model 1.
bool GeneratorHandshake(SerialExchange& exchange, const GeneratorState& state, int portIndex);

// The same exchange, telling a generator that refuses (a wrong proof, no ":ok") from one that
// did not answer one of the two commands at all.
enum class HandshakeOutcome { Accepted, Refused, Unanswered };
HandshakeOutcome RunGeneratorHandshake(SerialExchange& exchange, const GeneratorState& state, int portIndex);

} // namespace vx
