#include "database/TextMatcher.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

TEST(MatchText, WildcardsOrSubstring) {
    struct Case {
        const char* text;
        const char* pattern;
        bool match;
    };
    const Case cases[] = {
        {"common cold", "cold", true},
        {"common cold", "COLD", false},       // the fill lowers both; compared exactly here
        {"cold", "c*d", true},
        {"common cold", "c*d", true},
        {"cold sore", "c*d", false},          // a wildcard pattern must match the whole field
        {"cold sore", "*c*d*", true},
        {"xc*dx", "c*d", true},               // or occur as it stands
        {"abc", "a?c", true},
        {"abbc", "a?c", false},
        {"a1b", "a#b", true},
        {"axb", "a#b", false},
        {"b", "[a-c]", true},
        {"d", "[a-c]", false},
        {"d", "[!a-c]", true},
        {"b", "[!a-c]", false},
        {"x", "[abx]", true},
        {"-", "[-a]", true},
        {"ac", "a[]c", true},
        {"x[ab", "[ab", true},                // no "]": the substring test alone
        {"a", "[ab", false},
        {"b", "[c-a]", false},                // descending range: the substring test alone
        {"x[c-a]", "[c-a]", true},
        {"", "", true},
        {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaab", "*a*a*a*a*a*a*c", false},
    };
    for (const Case& c : cases) EXPECT_EQ(MatchText(c.text, c.pattern), c.match) << c.text << " / " << c.pattern;
}

} // namespace
} // namespace vx
