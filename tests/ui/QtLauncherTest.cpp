#include "ui/QtLauncher.h"

#include <gtest/gtest.h>

#include <QTest>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/TempDir.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

// A stand-in xdg-open first on PATH, as the desktop would have it.
class QtLauncherTest : public ::testing::Test {
protected:
    QtLauncherTest() : path_(std::getenv("PATH") ? std::getenv("PATH") : "") {
        setenv("PATH", (bin.Path() + ":" + path_).c_str(), 1);
        pdf = docs.Write("User Guide.pdf", "%PDF");
    }
    ~QtLauncherTest() override { setenv("PATH", path_.c_str(), 1); }

    void Opener(const std::string& script) {
        const std::string file = bin.Write("xdg-open", "#!/bin/sh\n" + script);
        fs::permissions(file, fs::perms::owner_all);
    }

    test::TempDir bin, docs;
    std::string pdf;

private:
    std::string path_;
};

// xdg-open exits 0 once a viewer has started and with another code when it found none: only the
// first opens the document. The path reaches it as one argument, blanks and all.
TEST_F(QtLauncherTest, TheDocumentIsOpenOnlyWhenTheOpenerFoundAViewer) {
    const struct {
        const char* script;
        bool opened;
    } cases[] = {
        {"printf '%s\\n' \"$@\" > \"$(dirname \"$0\")/arguments\"\nexit 0\n", true},
        {"echo \"xdg-open: no method available for opening '$1'\" >&2\nexit 3\n", false},
        {"echo 'viewer failed' >&2\nexit 4\n", false},
        {"kill -9 $$\n", false},
    };
    for (const auto& c : cases) {
        Opener(c.script);
        EXPECT_EQ(QtLauncher().OpenDocument(pdf), c.opened) << c.script;
    }
    EXPECT_EQ(bin.Read("arguments"), pdf + "\n");
}

// A viewer that the opener runs in the foreground keeps it from ending: after the wait the
// document counts as opened, and the viewer is left running.
TEST_F(QtLauncherTest, AViewerInTheForegroundIsOpenAndLeftRunning) {
    // It runs as long as its folder is there, which the end of the test removes.
    Opener("echo $$ > \"$(dirname \"$0\")/pid.tmp\" && mv \"$(dirname \"$0\")/pid.tmp\" \"$(dirname \"$0\")/pid\"\n"
           "while [ -e \"$(dirname \"$0\")/pid\" ]; do sleep 0.05; done\n");
    ASSERT_TRUE(QtLauncher(std::chrono::milliseconds(0)).OpenDocument(pdf));
    ASSERT_TRUE(QTest::qWaitFor([&] { return fs::exists(bin.Path() + "/pid"); }));
    EXPECT_EQ(kill(std::stoi(bin.Read("pid")), 0), 0);
}

} // namespace
} // namespace vx
