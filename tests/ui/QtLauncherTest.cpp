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

// xdg-open says by its exit code what became of the document: 0 once a viewer has started, 3 when
// it found none, 4 when the viewer failed, 5 when the file may not be read, 2 when it is gone.
// The path reaches it as one argument, blanks and all.
TEST_F(QtLauncherTest, TheOpenersExitCodeSaysWhatBecameOfTheDocument) {
    const struct {
        const char* script;
        DocumentOpening opening;
    } cases[] = {
        {"printf '%s\\n' \"$@\" > \"$(dirname \"$0\")/arguments\"\nexit 0\n", DocumentOpening::Opened},
        {"echo 'xdg-open: file does not exist' >&2\nexit 2\n", DocumentOpening::NotFound},
        {"echo \"xdg-open: no method available for opening '$1'\" >&2\nexit 3\n", DocumentOpening::NoViewer},
        {"echo 'viewer failed' >&2\nexit 4\n", DocumentOpening::ViewerFailed},
        {"echo 'xdg-open: no permission to read file' >&2\nexit 5\n", DocumentOpening::NotReadable},
        {"echo 'xdg-open: unexpected option' >&2\nexit 1\n", DocumentOpening::Failed},
        {"kill -9 $$\n", DocumentOpening::Failed},
    };
    for (const auto& c : cases) {
        Opener(c.script);
        EXPECT_EQ(QtLauncher().OpenDocument(pdf), c.opening) << c.script;
    }
    EXPECT_EQ(bin.Read("arguments"), pdf + "\n");
}

// A desktop without xdg-open at all (a PATH that holds none): the document has no viewer.
TEST_F(QtLauncherTest, WithoutAnOpenerOnThePathNoViewerIsFound) {
    setenv("PATH", bin.Path().c_str(), 1);
    EXPECT_EQ(QtLauncher().OpenDocument(pdf), DocumentOpening::NoViewer);
}

// A viewer that the opener runs in the foreground keeps it from ending: after the wait the
// document counts as opened, and the viewer is left running.
TEST_F(QtLauncherTest, AViewerInTheForegroundIsOpenAndLeftRunning) {
    // It runs as long as its folder is there, which the end of the test removes.
    Opener("echo $$ > \"$(dirname \"$0\")/pid.tmp\" && mv \"$(dirname \"$0\")/pid.tmp\" \"$(dirname \"$0\")/pid\"\n"
           "while [ -e \"$(dirname \"$0\")/pid\" ]; do sleep 0.05; done\n");
    ASSERT_EQ(QtLauncher(std::chrono::milliseconds(0)).OpenDocument(pdf), DocumentOpening::Opened);
    ASSERT_TRUE(QTest::qWaitFor([&] { return fs::exists(bin.Path() + "/pid"); }));
    EXPECT_EQ(kill(std::stoi(bin.Read("pid")), 0), 0);
}

} // namespace
} // namespace vx
