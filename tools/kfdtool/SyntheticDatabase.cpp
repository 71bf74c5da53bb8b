#include "tools/kfdtool/SyntheticDatabase.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

namespace vx::kfd {
namespace {

// splitmix64: tiny, and the same numbers on every compiler, unlike the standard distributions.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    std::uint64_t Next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // The top 53 bits are scaled by 2^-53, which gives a double in [0, 1).
    double Unit() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; } // [0, 1)
    // The result lies in [0, n) because Unit is below 1, and Below(0) is 0.
    std::size_t Below(std::size_t n) { return static_cast<std::size_t>(Unit() * static_cast<double>(n)); }
    bool Chance(double p) { return Unit() < p; }
    double Normal() { // Box-Muller
        // 1 - Unit lies in (0, 1], so log never sees zero.
        const double u = 1.0 - Unit();
        return std::sqrt(-2.0 * std::log(u)) * std::cos(2.0 * 3.14159265358979323846 * Unit());
    }

private:
    std::uint64_t state_;
};

constexpr std::array<std::string_view, 24> kSyllables{"ka", "lo", "mi", "ne", "ru", "ti", "vo", "sa",
                                                      "de", "pe", "gu", "ba", "fi", "zo", "chi", "ar",
                                                      "en", "ol", "um", "is", "\xE9", "\xFC" "r", "st", "qu"};
constexpr std::array<std::string_view, 16> kTags{"GEN",  "CIRC", "XTRA", "CAFL", "RRM",  "RRMD", "PROV", "DNA",
                                                 "DNAE", "MW",   "MWE",  "COLD", "SKIN", "IMM",  "Bact", "VIR"};
constexpr std::size_t kWords = 4000;

std::vector<std::string> Vocabulary(Random& random) {
    std::vector<std::string> words;
    words.reserve(kWords);
    for (std::size_t i = 0; i < kWords; ++i) {
        std::string word;
        // Each word has 2, 3 or 4 syllables, and duplicate words are possible.
        for (std::size_t n = 2 + random.Below(3); n > 0; --n) word += kSyllables[random.Below(kSyllables.size())];
        words.push_back(std::move(word));
    }
    return words;
}

class LineMaker {
public:
    // random_ is declared before words_, so it is built first and Vocabulary can draw from it.
    explicit LineMaker(std::uint64_t seed) : random_(seed), words_(Vocabulary(random_)) {}

    std::string Line(std::size_t n) {
        // The whole line's length is drawn first and the texts share what the fixed fields leave.
        const double length = std::clamp(257.0 * std::exp(0.44 * random_.Normal()), 90.0, 3000.0);
        const auto budget = static_cast<std::size_t>(length);
        std::string name = Capitalised(Words(2 + random_.Below(4))) + " " + std::to_string(n);
        std::string line = "\"" + name + "\"," + std::string(kTags[random_.Below(kTags.size())]) + "," +
                           std::to_string(3 * (1 + random_.Below(40))) + ",";
        // With a budget of 257 and a fixed part of 37 characters, rest is 180, and the texts below
        // get 72, 72, 18 and 18. When the fixed part leaves too little, rest falls back to 20.
        const std::size_t rest = budget > line.size() + 40 ? budget - line.size() - 40 : 20;
        line += "\"" + Capitalised(Text(rest * 4 / 10)) + "\",";
        line += "\"" + Frequencies(rest * 4 / 10) + "\",";
        // About 30% of lines carry this optional text; the others get an empty field.
        line += random_.Chance(0.3) ? "\"" + Text(rest / 10) + "\"," : std::string(",");
        line += "\"" + Text(rest / 10) + "\",";
        // The last field is 180 in about 90% of lines and empty otherwise, with no trailing comma.
        line += random_.Chance(0.9) ? "180" : "";
        return line;
    }

private:
    // Common words come up often and rare ones seldom, as in real texts.
    const std::string& Word() { return words_[static_cast<std::size_t>(std::pow(random_.Unit(), 3.0) * kWords)]; }

    std::string Words(std::size_t count) {
        std::string text;
        for (std::size_t i = 0; i < count; ++i) text += (i ? " " : "") + Word();
        return text;
    }

    std::string Text(std::size_t length) {
        std::string text = Word();
        // The text can overshoot length by one separator and word, and is at least one word even
        // when length is 0.
        while (text.size() < length) {
            const std::size_t pick = random_.Below(40);
            text += pick == 0 ? "|" : pick == 1 ? ", " : pick == 2 ? ". " : " ";
            text += random_.Chance(0.1) ? Capitalised(Word()) : Word();
        }
        return text;
    }

    std::string Frequencies(std::size_t length) {
        std::string text;
        // The do-while gives at least one entry even for length 0.
        do {
            if (!text.empty()) text += ",";
            // Picks 0 to 3 each come up 1 time in 20, decimals 3 in 20, and plain integers 13 in
            // 20.
            const std::size_t pick = random_.Below(20);
            const std::string number = std::to_string(1 + random_.Below(20000));
            if (pick == 0) text += "L" + number;
            else if (pick == 1) text += "M" + number + ".16";
            else if (pick == 2) text += "(" + std::string(1, static_cast<char>('a' + random_.Below(26))) + ")";
            else if (pick == 3) text += "{" + std::string(1, "ACGT"[random_.Below(4)]) + "}";
            else if (pick < 7) text += number + "." + std::to_string(random_.Below(100));
            else text += number;
        } while (text.size() < length);
        return text;
    }

    static std::string Capitalised(std::string text) {
        // Only ASCII a to z is raised; any other first byte is left as it is.
        if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 'a' + 'A');
        return text;
    }

    Random random_;
    std::vector<std::string> words_;
};

} // namespace

std::vector<std::string> SyntheticDatabase(std::size_t programs, std::uint64_t seed) {
    LineMaker maker(seed);
    std::vector<std::string> lines;
    lines.reserve(programs + 1);
    lines.push_back("# Synthetic main database");
    for (std::size_t n = 1; n <= programs; ++n) lines.push_back(maker.Line(n));
    return lines;
}

} // namespace vx::kfd
