#include "ui/QtText.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

// The direct road to UTF-16 gives what the road through UTF-8 gives, for every byte of the code page.
TEST(QtText, EveryByteReachesQtAsThroughUtf8AndComesBack) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    const QString text = ToQString(all);
    EXPECT_EQ(text, QString::fromStdString(Cp1252ToUtf8(all)));
    EXPECT_EQ(text.size(), 256);
    EXPECT_EQ(FromQString(text), all);
    EXPECT_EQ(ToQString(""), QString());
}

} // namespace
} // namespace vx
