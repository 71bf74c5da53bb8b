#include "generator/Handshake.h"

#include <algorithm>
#include <set>
#include <gtest/gtest.h>

#include "Rig.h"

namespace vx::test {
namespace {

bool IsPermutationOfOneToNine(std::string text) {
    std::sort(text.begin(), text.end());
    return text == "123456789";
}

bool NineDigitsOneToNine(const std::string& text) {
    return text.size() == 9 && std::all_of(text.begin(), text.end(), [](char c) { return c >= '1' && c <= '9'; });
}

TEST(Handshake, ChallengesArePermutationsOfOneToNine) {
    const std::string first = MakeHandshakeChallenge();
    const std::string second = MakeHandshakeChallenge();
    EXPECT_TRUE(IsPermutationOfOneToNine(first)) << first;
    EXPECT_TRUE(IsPermutationOfOneToNine(second)) << second;

    // Every digit can come first: the arrangement is not biased towards a few.
    std::set<char> fronts;
    for (std::uint32_t seed = 0; seed < 200; ++seed) {
        std::mt19937 random(seed);
        fronts.insert(MakeHandshakeChallenge(random)[0]);
    }
    EXPECT_EQ(fronts.size(), 9u);
}

// Proof and answer are what the generator's firmware computes as well: frozen values guard them
// against any change, and every input, however odd, gives nine digits 1 to 9.
TEST(Handshake, DigitComputationsAreFixedAndNeverFail) {
    struct Case {
        const char* challenge;
        const char* nonce;
        const char* proof;
        const char* answer;
    };
    const Case cases[] = {
        {"123456789", "000000000", "367481169", "765929227"},
        {"987654321", "314159265", "472191439", "657123618"},
        {"582913746", "abcdefghi", "444599725", "424462259"},
        {"582913746", "\xff\x01 ,.:9Z", "482721824", "915498161"},
        {"582913746", "", "439377156", "994276554"},
        {"582913746", "12", "285618923", "627159733"},
    };
    for (const Case& c : cases) {
        const std::string proof = HandshakeExpected(c.challenge, c.nonce);
        const std::string answer = HandshakeAnswer(c.challenge, c.nonce);
        EXPECT_TRUE(NineDigitsOneToNine(proof)) << proof;
        EXPECT_TRUE(NineDigitsOneToNine(answer)) << answer;
        EXPECT_NE(proof, answer) << c.challenge << " " << c.nonce;
        EXPECT_EQ(proof, c.proof) << c.challenge << " " << c.nonce;
        EXPECT_EQ(answer, c.answer) << c.challenge << " " << c.nonce;
    }
    // Each side's digits depend on the other's: a new nonce gives a new proof and answer.
    EXPECT_NE(HandshakeExpected("123456789", "000000000"), HandshakeExpected("123456789", "000000001"));
    EXPECT_NE(HandshakeAnswer("123456789", "000000000"), HandshakeAnswer("123456789", "100000000"));
    EXPECT_NE(HandshakeExpected("123456789", "555555555"), HandshakeExpected("213456789", "555555555"));
}

TEST(Handshake, ReplyShape) {
    struct Case {
        const char* reply;
        bool valid;
        const char* proof;
        const char* nonce;
    };
    const Case cases[] = {
        {":r80=123456789,987654321\r\n", true, "123456789", "987654321"},
        {"123456789,987654321\r\n", true, "123456789", "987654321"},         // without the head
        {":r80=123456,987654321\r\n", true, "123456", "987654321"},          // six before the ","
        {":r80=12345,987654321\r\n", false, "", ""},                         // "," at position 6
        {":r80=123456789,987654321", false, "", ""},                         // nothing after the nonce
        {":r80=123456789,9876543\r\n", false, "", ""},                       // nonce too short
        {":r80=123456789,987654321xyz\r\n", true, "123456789", "987654321"}, // the rest is ignored
        {":r80=123456789\r\n", false, "", ""},
        {"", false, "", ""},
    };
    for (const Case& c : cases) {
        const auto parsed = ParseHandshakeReply(c.reply);
        ASSERT_EQ(parsed.has_value(), c.valid) << c.reply;
        if (!parsed) continue;
        EXPECT_EQ(parsed->proof, c.proof);
        EXPECT_EQ(parsed->nonce, c.nonce);
    }
}

struct ExchangeCase {
    const char* name;
    int model;       // as the firmware reading left it
    bool wrongProof; // the generator proves itself wrongly
    bool refuse;     // the generator does not accept the answer
    int silentFrom;  // the generator answers nothing from this command on; -1 never
    HandshakeOutcome outcome;
    std::size_t commands; // what the generator received
    bool proofWithoutHead = false;
    friend void PrintTo(const ExchangeCase& c, std::ostream* os) { *os << c.name; }
};

class HandshakeExchange : public ::testing::TestWithParam<ExchangeCase> {};

TEST_P(HandshakeExchange, AgainstTheSimulator) {
    const ExchangeCase& c = GetParam();
    sim::Options options = Model(1, "121");
    options.behaviour.wrongProof = c.wrongProof;
    options.behaviour.refuseAnswer = c.refuse;
    options.behaviour.proofWithoutHead = c.proofWithoutHead;
    options.faults.silent = c.silentFrom >= 0;
    options.faults.hitFrom = c.silentFrom;
    Rig rig({{3, options}});
    ASSERT_TRUE(rig.Open(3));
    rig.state.GeneratorModel = c.model;

    EXPECT_EQ(RunGeneratorHandshake(rig.exchange, rig.state, 2), c.outcome);
    const auto commands = rig.Sim(0).Commands();
    ASSERT_EQ(commands.size(), c.commands);
    if (c.commands >= 1) {
        // ":r80=" challenge ","
        ASSERT_EQ(commands[0].size(), 15u);
        EXPECT_EQ(commands[0].substr(0, 5), ":r80=");
        EXPECT_TRUE(IsPermutationOfOneToNine(commands[0].substr(5, 9)));
        EXPECT_EQ(commands[0].back(), ',');
    }
    if (c.commands == 2) {
        // ":w81=" answer "."
        ASSERT_EQ(commands[1].size(), 15u);
        EXPECT_EQ(commands[1].substr(0, 5), ":w81=");
        EXPECT_TRUE(NineDigitsOneToNine(commands[1].substr(5, 9)));
        EXPECT_EQ(commands[1].back(), '.');
    }
    // A generator that took the answer is unlocked, whether or not its ":ok" came back.
    EXPECT_EQ(rig.Sim(0).Memory().unlocked, c.commands == 2 && !c.refuse);
    EXPECT_TRUE(rig.Log().empty());
}

// The reply to a command before the challenge comes while the proof is waited for: it is read
// past, as the generator answers in order and its proof follows. That holds for a line with
// another reply's head and for a bare line ending, all a model 1 promises for its writes, even
// when the proof itself comes without its head.
TEST(Handshake, ALateReplyToAnEarlierCommandIsNotTakenForTheProof) {
    const struct {
        const char* earlier;
        bool bare; // writes answered with the line ending alone, the proof without its head
    } cases[] = {{":r00=0,", false}, {":w09=1,", false}, {":n05=?,", false}, {":w09=1,", true}, {":w13=180,", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.earlier) + (c.bare ? ", bare" : ""));
        sim::Options options = Model(1, "121");
        options.behaviour.bareWrites = options.behaviour.proofWithoutHead = c.bare;
        options.faults = {.delay = 0.3, .hitOnly = c.earlier};
        Rig rig({{3, options}});
        ASSERT_TRUE(rig.Open(3));
        rig.state.GeneratorModel = 1;
        rig.Sim(0).ExpectViolations(std::string(c.earlier) == ":r00=0," ? 0 : 1);
        // Given up after 0.1 s; its reply follows 0.3 s after it went out, just before the proof.
        EXPECT_EQ(rig.exchange.SendCommand(2, c.earlier, "\r\n", 0.05), "");
        EXPECT_EQ(RunGeneratorHandshake(rig.exchange, rig.state, 2), HandshakeOutcome::Accepted);
        EXPECT_TRUE(rig.Sim(0).Memory().unlocked);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Handshake, HandshakeExchange,
    ::testing::Values(ExchangeCase{"Genuine", 1, false, false, -1, HandshakeOutcome::Accepted, 2},
                      ExchangeCase{"ProofWithoutItsHead", 1, false, false, -1, HandshakeOutcome::Accepted, 2, true},
                      ExchangeCase{"WrongProofWithoutItsHead", 1, true, false, -1, HandshakeOutcome::Refused, 1, true},
                      ExchangeCase{"Model2NeedsNone", 2, false, false, -1, HandshakeOutcome::Accepted, 0},
                      ExchangeCase{"UnknownModelNeedsNone", 0, false, false, -1, HandshakeOutcome::Accepted, 0},
                      ExchangeCase{"WrongProof", 1, true, false, -1, HandshakeOutcome::Refused, 1},
                      ExchangeCase{"NoOk", 1, false, true, -1, HandshakeOutcome::Refused, 2},
                      ExchangeCase{"NoReply", 1, false, false, 0, HandshakeOutcome::Unanswered, 1},
                      ExchangeCase{"NoReplyToTheAnswer", 1, false, false, 1, HandshakeOutcome::Unanswered, 2}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace vx::test
