#include "shell/Paths.h"

#include <gtest/gtest.h>

#include "shell/TextCodec.h"

namespace vx {
namespace {

// Paths come from the system as UTF-8; shown and logged texts are Windows-1252.
TEST(PathText, TurnsTheSystemsBytesIntoAText) {
    const struct {
        const char* path;
        const char* text;
    } cases[] = {
        {"/opt/vorentix/Data", "/opt/vorentix/Data"},
        {"/home/j\xC3\xB3zef/vorentix", "/home/j\xF3zef/vorentix"},         // ó
        {"/srv/Caf\xC3\xA9/Custom.csv", "/srv/Caf\xE9/Custom.csv"},         // é
        {"/tmp/\xE2\x82\xAC \xC5\x93uvre", "/tmp/\x80 \x9Cuvre"},          // € and œ sit in 80-9F
        {"/tmp/\xE4\xB8\xAD", "/tmp/?"},                                    // not in the code page
        {"/tmp/latin1-\xE9", "/tmp/latin1-?"},                              // not UTF-8 at all
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(PathText(c.path), c.text) << c.path;
}

TEST(PathText, AWindowShowsThePathAsTheSystemNamesIt) {
    const std::string path = JoinPath("/home/j\xC3\xB3zef/Caf\xC3\xA9 \xE2\x82\xAC", "Error.log");
    EXPECT_EQ(Cp1252ToUtf8(PathText(path)), path);
}

} // namespace
} // namespace vx
