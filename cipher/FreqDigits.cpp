/*
 * Implements the tilde scheme and the dispatch between the two kinds of token. FreqTildeEncode
 * writes "~" and four start digits, whose sum picks the first table row. Each plain digit is
 * replaced by its entry in the current row, and the walk then moves on by that digit plus one;
 * other characters are copied. FreqTildeDecode repeats the walk, taking each cipher digit's
 * position in its row as the plain digit. FreqDecryptText chooses the decoder by the first
 * character.
 */
#include "cipher/FreqDigits.h"

#include <random>
#include <stdexcept>

namespace vx {

// Drawn once, offline, by shuffling the ten digits for each row with a fixed seed. Changing a row
// makes every token written before unreadable.
const std::array<std::string_view, 100> FreqDigitTable = {
    "6578140293", "0975613248", "5213078694", "3867502194", "4530726981",  // 0-4
    "3894712650", "9143680752", "6089153472", "1567293084", "5072613984",  // 5-9
    "2489163750", "5874136920", "4075283169", "0693725184", "1836297450",  // 10-14
    "7902831465", "2875640913", "3982145607", "3750824196", "5420379861",  // 15-19
    "8123475069", "5274013698", "0893452167", "5839072164", "8704196352",  // 20-24
    "6739420185", "2580649137", "9315867042", "8246159703", "4081257693",  // 25-29
    "6948710253", "5043289617", "8251046397", "6752309148", "8346592170",  // 30-34
    "5260391784", "0491352678", "3517864209", "1274385069", "3597014682",  // 35-39
    "1702593486", "5108493672", "4205318976", "7265039841", "1738096245",  // 40-44
    "4672195083", "6471205893", "9201364578", "4523819076", "2045638971",  // 45-49
    "4856372901", "9130756824", "9016574832", "9612057438", "4619802735",  // 50-54
    "0174832596", "4631825790", "2617048935", "2304651879", "5694312087",  // 55-59
    "1923780564", "7249568301", "1934526087", "0185943267", "3741268905",  // 60-64
    "8360947215", "4728516930", "5912348076", "9506341782", "7893154260",  // 65-69
    "8603521749", "6085127934", "4916857203", "9861032547", "4759312068",  // 70-74
    "6075249138", "1465370928", "4826735019", "6945271083", "5806413972",  // 75-79
    "4352681970", "7359012468", "1685309427", "9564728013", "8034521769",  // 80-84
    "6925348107", "1750826943", "5823764109", "6597301824", "5681092473",  // 85-89
    "4079512683", "7026193458", "5803624719", "6107924853", "3941267058",  // 90-94
    "5106789342", "5102374869", "6419327850", "9801652734", "7965021843",  // 95-99
};

namespace {

constexpr std::size_t kRows = 100;
constexpr std::size_t kTokenHead = 5; // the mark and the four start digits or tweak digits

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsMarked(std::string_view text) {
    return !text.empty() && (text.front() == kTildeMark || text.front() == kFreq2Mark);
}

// Rows are walked by the plain digit + 1 in both directions; past the last row the walk starts again
// at row 0 rather than wrapping, which is what tokens already written rely on.
std::size_t NextRow(std::size_t row, int plainDigit) {
    // From row 95 with plain digit 7 the walk goes to row 0, not row 3.
    row += static_cast<std::size_t>(plainDigit) + 1;
    return row >= kRows ? 0 : row;
}

// The process's general-purpose generator for the start digits: seeded once, not cryptographic.
int DrawStartDigit() {
    static std::mt19937 generator{std::random_device{}()};
    return std::uniform_int_distribution<int>{0, 9}(generator);
}

} // namespace

// Enciphering here always writes tilde tokens; FREQ2 tokens are only read.
std::string FreqEncryptText(std::string_view text) { return FreqTildeEncode(text); }

std::string FreqDecryptText(std::string_view text, const Freq2PrfHex& prf) {
    if (text.empty()) return {};
    if (text.front() == kTildeMark) return FreqTildeDecode(text);
    if (text.front() == kFreq2Mark) return Freq2DecodeToken(text, prf);
    return std::string(text);
}

std::string FreqTildeEncode(std::string_view text) {
    // A text that already starts with either mark comes back as it is, so encoding a token a
    // second time returns the same token.
    if (text.empty() || IsMarked(text)) return std::string(text);
    std::array<int, 4> start{};
    for (int& d : start) d = DrawStartDigit();
    return FreqTildeEncode(text, start);
}

std::string FreqTildeEncode(std::string_view text, const std::array<int, 4>& startDigits) {
    if (text.empty() || IsMarked(text)) return std::string(text);
    std::string token(1, kTildeMark);
    std::size_t row = 0;
    for (const int d : startDigits) {
        if (d < 0 || d > 9) throw std::invalid_argument("FreqTildeEncode: a start digit is not 0 to 9");
        token += static_cast<char>('0' + d);
        // The start row is the sum of the four digits: 1, 2, 3, 4 give row 10, and 9, 9, 9, 9 give
        // row 36.
        row += static_cast<std::size_t>(d);
    }
    for (const char c : text) {
        if (!IsDigit(c)) {
            token += c;
            continue;
        }
        const int plain = c - '0';
        // With the walk at row 10 and plain digit 7, the token gets FreqDigitTable[10][7], and the
        // walk moves to row 18.
        token += FreqDigitTable[row][static_cast<std::size_t>(plain)];
        row = NextRow(row, plain);
    }
    return token;
}

std::string FreqTildeDecode(std::string_view text) {
    // A token needs the mark, four head digits and at least one body character; anything shorter
    // comes back as given.
    if (text.size() <= kTokenHead || text.front() != kTildeMark) return std::string(text);
    std::size_t row = 0;
    for (const char c : text.substr(1, 4)) {
        if (!IsDigit(c)) return std::string(text);
        row += static_cast<std::size_t>(c - '0');
    }
    std::string plain;
    plain.reserve(text.size() - kTokenHead);
    for (const char c : text.substr(kTokenHead)) {
        if (!IsDigit(c)) {
            plain += c;
            continue;
        }
        // The position of the cipher digit in the row is the plain digit, the inverse of the
        // lookup in the encoder.
        const std::size_t q = FreqDigitTable[row].find(c);
        if (q == std::string_view::npos) return std::string(text);
        plain += static_cast<char>('0' + q);
        // The walk moves on by the recovered plain digit, so it passes through the same rows as
        // the encoder.
        row = NextRow(row, static_cast<int>(q));
    }
    return plain;
}

bool IsFreq2Token(std::string_view text) {
    // A body without digits fails the test, so such a text comes back whole, mark and tweak
    // included.
    return text.size() > kTokenHead && text.front() == kFreq2Mark && IsAllDigits(text.substr(1, 4)) &&
           HasDigit(text.substr(kTokenHead));
}

std::string Freq2DecodeToken(std::string_view text, const Freq2PrfHex& prf) {
    if (!IsFreq2Token(text)) return std::string(text);
    // The four head digits become the tweak, so Freq2Transform's tweak check passes here, and only
    // the deciphered body is returned.
    return Freq2Transform(text.substr(kTokenHead), text.substr(1, 4), true, prf);
}

} // namespace vx
