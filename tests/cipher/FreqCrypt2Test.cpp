/*
 * Checks the FREQ2 digit cipher from its helpers up: digit extraction and shape, digit-wise
 * addition and subtraction modulo ten to the length, mask digits drawn from a 32-character hex PRF
 * result, and Freq2Transform, which splits the digits into two halves and runs ten rounds keyed by
 * a four-digit tweak. Most tests pass their own PRF function. ConstantPrf returns fixed hex and
 * records each context string, so a test can pin both the output and the exact messages asked for.
 * HashPrf varies with every byte of the context. ExpectError compares the number, source and
 * description of each raised RunTimeError.
 */
#include "cipher/FreqCrypt2.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "cipher/RndCrypt.h"
#include "shell/RunTimeError.h"

namespace vx {
namespace {

// Error numbers in these tests are written relative to kUserErrorBase, so 2903 stands for
// kUserErrorBase + 2903.
constexpr std::int64_t Err(int n) { return kUserErrorBase + n; }

// Runs the call and checks the error it raises.
template <typename Call>
void ExpectError(Call call, int n, const std::string& source, const std::string& description) {
    try {
        call();
        // Reached only when the call returns normally; an exception other than RunTimeError is not
        // caught here and reaches the test framework.
        ADD_FAILURE() << "no error, expected " << n;
    } catch (const RunTimeError& e) {
        EXPECT_EQ(e.Number(), Err(n));
        EXPECT_EQ(e.Source(), source);
        EXPECT_EQ(e.Description(), description);
    }
}

// A stand-in for the keyed PRF: the same hexadecimal text for every context, and a record of the
// contexts asked for.
struct ConstantPrf {
    std::string hex;
    std::vector<std::string> contexts;
    // The returned function captures this, so the ConstantPrf must outlive every call to it; each
    // call appends its context before returning hex unchanged.
    Freq2PrfHex Fn() {
        return [this](const std::string& context) {
            contexts.push_back(context);
            return hex;
        };
    }
};

std::string Repeat(const std::string& pair, int times) {
    std::string s;
    for (int i = 0; i < times; ++i) s += pair;
    return s;
}

// A stand-in PRF that depends on every character of the context (FNV-1a, two lanes).
std::string HashPrf(const std::string& context) {
    // Each lane starts from its own value, folds in every byte of the context, and is printed as
    // 16 uppercase hex digits, so the two lanes give the 32 characters Freq2Mask requires.
    std::string hex;
    for (std::uint64_t lane : {0xcbf29ce484222325ULL, 0x84222325cbf29ce4ULL}) {
        for (const char c : context) {
            lane ^= static_cast<unsigned char>(c);
            lane *= 0x100000001b3ULL;
        }
        // Room for sixteen hex digits and the terminating null.
        char buf[17];
        std::snprintf(buf, sizeof buf, "%016llX", static_cast<unsigned long long>(lane));
        hex += buf;
    }
    return hex;
}

TEST(Freq2Digits, DigitHelpersSeeOnlyTheTenAsciiDigits) {
    struct Case {
        const char* text;
        bool has;
        bool all;
        const char* digits;
        const char* shape;
    } const cases[] = {
        {"", false, false, "", ""},
        {"12.5", true, false, "125", "##.#"},
        {"007", true, true, "007", "###"},
        {"x7y", true, false, "7", "x#y"},
        {"abc", false, false, "", "abc"},
        {"\xB9\xB2\xB3", false, false, "", "\xB9\xB2\xB3"}, // superscript digits are not digits
        {"M1,2-3", true, false, "123", "M#,#-#"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HasDigit(c.text), c.has) << c.text;
        EXPECT_EQ(IsAllDigits(c.text), c.all) << c.text;
        EXPECT_EQ(ExtractDigits(c.text), c.digits) << c.text;
        EXPECT_EQ(DigitShape(c.text), c.shape) << c.text;
    }
}

TEST(Freq2Digits, AddAndSubtractWorkModuloTheLength) {
    struct Case {
        const char* a;
        const char* b;
        const char* sum;
        const char* difference;
    } const cases[] = {
        {"95", "07", "02", "88"}, {"02", "07", "09", "95"},     {"0", "0", "0", "0"},
        {"999", "001", "000", "998"}, {"000", "001", "001", "999"}, {"", "", "", ""},
        {"12345678901234567890", "98765432109876543210", "11111111011111111100", "13580246791358024680"},
    };
    // Results keep the operand length: "95" + "07" is 102, kept as "02"; "02" - "07" is -5, which
    // wraps to 95; "999" + "001" wraps to "000".
    for (const auto& c : cases) {
        EXPECT_EQ(Freq2Add(c.a, c.b), c.sum) << c.a << " + " << c.b;
        EXPECT_EQ(Freq2Subtract(c.a, c.b), c.difference) << c.a << " - " << c.b;
    }
    ExpectError([] { Freq2Add("1", "23"); }, 2903, "modFreqCrypt2.Freq2Add",
                "FREQ2 operands have different lengths.");
    ExpectError([] { Freq2Subtract("12", "3"); }, 2904, "modFreqCrypt2.Freq2Subtract",
                "FREQ2 operands have different lengths.");
}

TEST(Freq2Digits, InsertDigitsNeedsOneDigitPerPlace) {
    // Each digit of the template is replaced in order by the next given digit while non-digits
    // stay, so "0.07" with "123" gives "1.23".
    EXPECT_EQ(Freq2InsertDigits("a1b2", "98"), "a9b8");
    EXPECT_EQ(Freq2InsertDigits("abc", ""), "abc");
    EXPECT_EQ(Freq2InsertDigits("0.07", "123"), "1.23");
    // Fewer digits than places raise 2901 and more digits than places raise 2902, both with the
    // same description.
    ExpectError([] { Freq2InsertDigits("a1b2", "9"); }, 2901, "modFreqCrypt2.Freq2InsertDigits",
                "Internal FREQ2 digit-count mismatch.");
    ExpectError([] { Freq2InsertDigits("a1b", "98"); }, 2902, "modFreqCrypt2.Freq2InsertDigits",
                "Internal FREQ2 digit-count mismatch.");
}

TEST(Freq2Digits, IsHexByteTakesExactlyTwoHexDigits) {
    for (const char* yes : {"0f", "A9", "fF", "00"}) EXPECT_TRUE(IsHexByte(yes)) << yes;
    for (const char* no : {"g1", "1", "123", "", "0x", " 1"}) EXPECT_FALSE(IsHexByte(no)) << no;
}

TEST(Freq2Mask, TakesOneDigitPerByteBelow250AndSkipsTheRest) {
    // Bytes F9 (249) 0A (10) FA..FF (250..255) 17 (23) 63 (99) ...
    const std::string block = "F90AFAFBFCFDFEFF1763" + Repeat("00", 6);
    struct Case {
        int count;
        const char* mask;
        std::size_t blocks;
    } const cases[] = {
        {0, "", 0},  {-1, "", 0}, {1, "9", 1}, {4, "9039", 1}, {10, "9039000000", 1},
        {11, "90390000009", 2}, // the block gives only ten digits; the next starts again at F9
    };
    // A count of zero or below draws no block at all; otherwise blocks are drawn in order under
    // "msg|BLOCK=k" until count digits are gathered, each kept byte giving its value modulo 10, so
    // 249 gives 9 and 99 gives 9.
    for (const auto& c : cases) {
        ConstantPrf prf{block, {}};
        EXPECT_EQ(Freq2Mask("msg", c.count, prf.Fn()), c.mask) << c.count;
        ASSERT_EQ(prf.contexts.size(), c.blocks) << c.count;
        for (std::size_t k = 0; k < c.blocks; ++k) EXPECT_EQ(prf.contexts[k], "msg|BLOCK=" + std::to_string(k));
    }
}

TEST(Freq2Mask, RefusesAMalformedPrfResult) {
    struct Case {
        std::string hex;
        int n;
    } const cases[] = {
        {Repeat("00", 15) + "0", 2905},
        {Repeat("00", 17), 2905},
        {"", 2905},
        {"0G" + Repeat("00", 15), 2906},
        {"00 1" + Repeat("00", 14), 2906},
    };
    // The length is checked on the whole result first, so 31, 34 or 0 characters raise 2905 before
    // any pair is read; a 32-character result with a non-hex pair among those read raises 2906.
    for (const auto& c : cases) {
        ConstantPrf prf{c.hex, {}};
        ExpectError([&] { Freq2Mask("m", 3, prf.Fn()); }, c.n, "modFreqCrypt2.Freq2Mask",
                    c.n == 2905 ? "FrequencyPRFHex must return exactly 32 hexadecimal characters."
                                : "FrequencyPRFHex returned a non-hexadecimal value.");
    }
    // A pair past the digits wanted is never read.
    ConstantPrf late{"0102" + Repeat("zz", 14), {}};
    // "01" gives 1 and "02" gives 2, so both digits are in hand before any "zz" pair is reached.
    EXPECT_EQ(Freq2Mask("m", 2, late.Fn()), "12");
}

TEST(Freq2Transform, DecipheringTheWorkedExampleAsksForItsMessages) {
    ConstantPrf prf{Repeat("00", 16), {}};
    // With all-zero masks the digits stay 1, 2, 5, split as L=12 and R=5; deciphering runs rounds
    // 9 down to 0, with odd rounds sending L and even rounds sending R.
    Freq2Transform("12.5", "0042", true, prf.Fn());
    ASSERT_EQ(prf.contexts.size(), 10u); // ten rounds, one block each
    EXPECT_EQ(prf.contexts.front(), "FREQ2-V2|T=0042|S=##.#|N=3|ROUND=9|L=12|BLOCK=0");
    EXPECT_EQ(prf.contexts[1], "FREQ2-V2|T=0042|S=##.#|N=3|ROUND=8|R=5|BLOCK=0");
    EXPECT_EQ(prf.contexts.back(), "FREQ2-V2|T=0042|S=##.#|N=3|ROUND=0|R=5|BLOCK=0");
}

TEST(Freq2Transform, EnciphersRoundByRoundWithTheOtherHalfInTheMessage) {
    // With every mask digit 1, each half gains 1 per digit in each of its five rounds.
    ConstantPrf prf{Repeat("01", 16), {}};
    struct Case {
        const char* plain;
        const char* cipher;
    } const cases[] = {
        {"12.5", "67.0"}, {"99.9", "54.4"}, {"12", "67"}, {"7", "8"}, {"x9y", "x0y"}, {"007", "552"},
    };
    for (const auto& c : cases) {
        // Each half gains 5 per digit over its five rounds, so "12.5" becomes "67.0" and "007",
        // split as "00" and "7", becomes "552". A lone digit such as "7" takes the one-digit path
        // and gains only 1.
        EXPECT_EQ(Freq2Transform(c.plain, "0042", false, prf.Fn()), c.cipher) << c.plain;
        EXPECT_EQ(Freq2Transform(c.cipher, "0042", true, prf.Fn()), c.plain) << c.cipher;
    }
    prf.contexts.clear();
    Freq2Transform("1234", "9876", false, prf.Fn());
    ASSERT_EQ(prf.contexts.size(), 10u);
    // Round 0 sends R=34 and adds its mask to L, turning 12 into 23; L changes again in rounds 2,
    // 4, 6 and 8, reaching 67 by round 9.
    EXPECT_EQ(prf.contexts[0], "FREQ2-V2|T=9876|S=####|N=4|ROUND=0|R=34|BLOCK=0");
    EXPECT_EQ(prf.contexts[1], "FREQ2-V2|T=9876|S=####|N=4|ROUND=1|L=23|BLOCK=0"); // A after round 0
    EXPECT_EQ(prf.contexts[9], "FREQ2-V2|T=9876|S=####|N=4|ROUND=9|L=67|BLOCK=0");
}

TEST(Freq2Transform, OneDigitUsesTheSingleDigitMessageWithItsShape) {
    struct Case {
        const char* text;
        const char* context;
    } const cases[] = {
        {"7", "FREQ2-V2|T=0042|ONE|S=#|BLOCK=0"},
        {"x7y", "FREQ2-V2|T=0042|ONE|S=x#y|BLOCK=0"},
    };
    for (const auto& c : cases) {
        ConstantPrf prf{Repeat("00", 16), {}};
        // A single digit has no halves, so there is one PRF call with the ONE marker and the
        // shape, and no N or ROUND.
        Freq2Transform(c.text, "0042", true, prf.Fn());
        ASSERT_EQ(prf.contexts.size(), 1u);
        EXPECT_EQ(prf.contexts[0], c.context);
    }
}

TEST(Freq2Transform, LongHalvesTakeMoreThanOneBlock) {
    ConstantPrf prf{Repeat("00", 16), {}};
    // All-zero bytes are all kept, so one block gives sixteen digits and each 17-digit half needs
    // two: ten rounds give twenty contexts, block 1 following block 0 of round 0.
    Freq2Transform(std::string(34, '5'), "0000", false, prf.Fn()); // halves of 17 digits
    ASSERT_EQ(prf.contexts.size(), 20u);
    EXPECT_EQ(prf.contexts[1], "FREQ2-V2|T=0000|S=" + std::string(34, '#') + "|N=34|ROUND=0|R=" +
                                   std::string(17, '5') + "|BLOCK=1");
}

TEST(Freq2Transform, TextsWithoutDigitsDrawNoMask) {
    for (const char* text : {"", "abc", "-.,"}) {
        for (const bool decrypt : {false, true}) {
            // "bad" would fail the length check if it were read, so unchanged text with an empty
            // record shows that no mask was drawn.
            ConstantPrf prf{"bad", {}};
            EXPECT_EQ(Freq2Transform(text, "1234", decrypt, prf.Fn()), text);
            EXPECT_TRUE(prf.contexts.empty());
        }
    }
}

TEST(Freq2Transform, RefusesATweakThatIsNotFourDigitsBeforeAnyMask) {
    for (const char* tweak : {"123", "12345", "12a4", "", "\xB9" "234"}) {
        for (const char* text : {"12.5", "abc"}) {
            ConstantPrf prf{Repeat("00", 16), {}};
            // The tweak is checked even for text without digits and before the PRF is called, and
            // a byte above ASCII does not count as a digit.
            ExpectError([&] { Freq2Transform(text, tweak, true, prf.Fn()); }, 2900,
                        "modFreqCrypt2.Freq2Transform", "FREQ2 tweak must contain exactly four decimal digits.");
            EXPECT_TRUE(prf.contexts.empty()) << tweak;
        }
    }
}

TEST(Freq2Transform, DecipheringUndoesEncipheringAndKeepsTheShape) {
    std::mt19937 random(20240611);
    const std::string alphabet = "0123456789.-,~` MLBx\xB2\xE9";
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1), length(0, 45);
    std::uniform_int_distribution<int> digit(0, 9);
    int changed = 0, tweakMatters = 0, cases = 0;
    // The seed is fixed, so every run sees the same 400 texts of 0 to 45 bytes, including
    // non-ASCII bytes, which are copied as non-digits.
    for (int i = 0; i < 400; ++i) {
        std::string text;
        for (std::size_t n = length(random); n > 0; --n) text += alphabet[pick(random)];
        std::string tweak, otherTweak;
        for (int j = 0; j < 4; ++j) tweak += static_cast<char>('0' + digit(random));
        otherTweak = tweak;
        // Only the first tweak digit moves, by one, with 9 wrapping to 0.
        otherTweak[0] = static_cast<char>('0' + (otherTweak[0] - '0' + 1) % 10);

        const std::string cipher = Freq2Transform(text, tweak, false, HashPrf);
        EXPECT_EQ(Freq2Transform(cipher, tweak, true, HashPrf), text) << text << " / " << tweak;
        EXPECT_EQ(DigitShape(cipher), DigitShape(text));
        EXPECT_EQ(Freq2Transform(text, tweak, false, HashPrf), cipher); // deterministic
        // Only texts with six or more digits enter the counts, and every counted text must change
        // under encryption and change again under the other tweak.
        if (ExtractDigits(text).size() >= 6) {
            ++cases;
            changed += cipher != text;
            tweakMatters += Freq2Transform(text, otherTweak, false, HashPrf) != cipher;
        }
    }
    ASSERT_GT(cases, 100);
    EXPECT_EQ(changed, cases);
    EXPECT_EQ(tweakMatters, cases);
}

TEST(Freq2Transform, TheModuleObjectDrawsItsMasksFromTheLinkedMacTables) {
    RndCrypt fresh;
    const Freq2PrfHex freshPrf = [&fresh](const std::string& context) { return fresh.FrequencyPRFHex(context); };
    for (const char* text : {"12.5", "1234567.125", "0.000123", "7", "x7y", "123456789012345678901234567890123"}) {
        for (const char* tweak : {"0042", "9999"}) {
            // Without a PRF argument the module's own object supplies the masks; the result must
            // equal that of a newly made RndCrypt, so the masks do not depend on which instance
            // produces them.
            const std::string cipher = Freq2Transform(text, tweak, false);
            EXPECT_EQ(Freq2Transform(cipher, tweak, true), text) << text << " / " << tweak;
            EXPECT_EQ(cipher, Freq2Transform(text, tweak, false, freshPrf)) << text << " / " << tweak;
            if (ExtractDigits(text).size() >= 6) {
                EXPECT_NE(cipher, text);
            }
        }
    }
    // Two calls return the same object.
    EXPECT_EQ(&GetFreq2Crypt(), &GetFreq2Crypt()); // created once and kept
}

} // namespace
} // namespace vx
