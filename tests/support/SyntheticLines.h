#pragma once
// A synthetic main database for the benchmarks: program lines laid out like the sample file's, with
// plain lengths spread like a real installation's (median about 226 characters, 99th percentile
// about 646). The same count and seed give the same lines on every run.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace vx::test {

// The plain program lines, in file order.
inline std::vector<std::string> SyntheticProgramLines(std::size_t count, std::uint64_t seed = 20261212) {
    static const char* const kWords[] = {"calm",   "energy", "sleep",  "joint",  "skin",   "immune", "muscle",
                                         "focus",  "blood",  "flow",   "cold",   "night",  "gut",    "knee",
                                         "cramps", "rest",   "wake",   "liver",  "nerve",  "balance"};
    static const char* const kCategories[] = {"GEN", "CIRC", "JOINT", "DIG", "COLD", "SKIN", "IMM", "MUSC", "XTRA"};
    constexpr std::size_t kWordCount = sizeof kWords / sizeof kWords[0];
    std::mt19937_64 random(seed);
    // Uniform in (0, 1] and a standard normal value from it, the same on every standard library.
    auto uniform = [&random] { return (static_cast<double>(random() >> 11) + 1.0) / 9007199254740992.0; };
    auto normal = [&uniform] { return std::sqrt(-2.0 * std::log(uniform())) * std::cos(6.283185307179586 * uniform()); };
    auto word = [&random] { return std::string(kWords[random() % kWordCount]); };

    std::vector<std::string> lines;
    lines.reserve(count);
    for (std::size_t n = 1; n <= count; ++n) {
        // Log-normal lengths: exp(ln 226 + 0.4515 z) puts the 99th percentile (z = 2.326) at 646.
        const auto target = static_cast<std::size_t>(std::clamp(std::exp(5.4205 + 0.4515 * normal()), 70.0, 4000.0));
        std::string description = "Synthetic program " + std::to_string(n) + " for " + word() + ".";
        std::string frequencies = std::to_string(1 + random() % 20000);
        const std::string words = word() + " " + word() + (n % 97 == 0 ? " rarity" : "");
        auto length = [&] { return description.size() + frequencies.size() + words.size() + 36; };
        // About a third of the room goes to the description, the rest to the frequencies.
        while (length() < target) {
            if (random() % 3 == 0)
                description += (random() % 5 == 0 ? "|" : " ") + word();
            else
                frequencies += "," + std::to_string(1 + random() % 20000) + (random() % 4 == 0 ? ".5" : "");
        }
        lines.push_back("\"" + word() + " " + std::to_string(n) + "\"," + kCategories[random() % 9] + "," +
                        std::to_string(3 * (1 + random() % 10)) + ",\"" + description + "\",\"" + frequencies +
                        "\",,\"" + words + "\",180");
    }
    return lines;
}

} // namespace vx::test
