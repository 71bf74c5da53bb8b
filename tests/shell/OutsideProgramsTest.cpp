/*
 * Drives the menu commands that start outside programs and show PDF documents. A recording
 * launcher stands in for the system, and env supplies a fake screen and error log. Each test
 * builds an OutsidePrograms for a chosen host from the shared state. Windows-only installers and
 * updaters start directly on Windows and are only reported on other hosts. Documents go to a
 * bundled viewer on Windows and to the desktop elsewhere. The checks cover each program's path and
 * working folder, the messages for missing or unreadable files, the log lines, and that the
 * current folder ends at AppDir after a start.
 */
#include "shell/OutsidePrograms.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "shell/TextCodec.h"
#include "support/OrdinaryUser.h"
#include "support/Recorders.h"
#include "support/TempErrorLog.h"

namespace vx {
namespace {

namespace fs = std::filesystem;

class OutsideProgramsTest : public ::testing::Test {
protected:
    // state takes its folders from env, so every command resolves names under the temporary
    // folder. The guide's file name is set here for the users-guide command. elsewhere is the Data
    // folder, used as a current folder that differs from AppDir.
    OutsideProgramsTest() {
        state.folders = env.folders;
        state.UsersGuideFile = "Vorentix_Users_Guide_20210604.pdf";
        elsewhere = env.dir.Path() + "/Data";
    }
    // Tests change state before calling On, so each object is built from the values its case
    // needs.
    OutsidePrograms On(HostSystem host) { return OutsidePrograms(state, env.screen, env.log, launcher, host); }
    // The full path expected in messages and launches, joined with a single slash.
    std::string App(const std::string& name) const { return env.dir.Path() + "/" + name; }
    std::string Current() const { return fs::current_path().string(); }

    test::TempErrorLog env;
    ShellState state;
    test::RecordingLauncher launcher;
    std::string elsewhere;
};

TEST_F(OutsideProgramsTest, WindowsProgramsStartFromTheirFoldersWithoutLooking) {
    const struct {
        void (OutsidePrograms::*command)();
        bool host64;
        const char* program;
        const char* workingFolder;
    } cases[] = {
        {&OutsidePrograms::mnuInstallDrivers_Click, true, "CP210x_VCP_Windows/CP210xVCPInstaller_x64.exe", ""},
        {&OutsidePrograms::mnuInstallDrivers_Click, false, "CP210x_VCP_Windows/CP210xVCPInstaller_x86.exe", ""},
        {&OutsidePrograms::mnuUpdateV1Firmware_Click, true, "Firmware_v1/KvorUpdate20220704.exe", "/Firmware_v1"},
        {&OutsidePrograms::mnuUpdateV2Firmware_Click, true, "Firmware_v2/FWupd2.exe", "/Firmware_v2"},
    };
    // Clearing the recorded programs per case makes the size check count only this command's
    // start. Host64Bit picks the x64 or x86 installer. No program file is written, so the commands
    // start programs without checking that they exist.
    for (const auto& c : cases) {
        launcher.programs.clear();
        state.Host64Bit = c.host64;
        auto outside = On(HostSystem::Windows);
        (outside.*c.command)();
        ASSERT_EQ(launcher.programs.size(), 1u) << c.program;
        EXPECT_EQ(launcher.programs[0].program, App(c.program));
        EXPECT_TRUE(launcher.programs[0].arguments.empty());
        // An empty workingFolder in the table stands for the app folder itself.
        EXPECT_EQ(launcher.programs[0].workingFolder, env.dir.Path() + c.workingFolder);
    }
    EXPECT_TRUE(env.screen.messages.empty());
}

TEST_F(OutsideProgramsTest, TheDriverInstallerReturnsToAppDir) {
    // Starting in Data shows the command moved back to AppDir. canonical resolves links on both
    // sides before comparing.
    fs::current_path(elsewhere);
    On(HostSystem::Windows).mnuInstallDrivers_Click();
    EXPECT_EQ(Current(), fs::canonical(env.dir.Path()).string());
}

TEST_F(OutsideProgramsTest, WindowsProgramsAreNotStartedElsewhereAndTheOperatorIsTold) {
    // On a non-Windows host none of the three commands starts anything. The driver command reports
    // success, while each updater reports failure with its program's full path on a second line.
    auto outside = On(HostSystem::Unix);
    outside.mnuInstallDrivers_Click();
    outside.mnuUpdateV1Firmware_Click();
    outside.mnuUpdateV2Firmware_Click();

    EXPECT_TRUE(launcher.programs.empty());
    const auto& shown = env.screen.messages;
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].text, kDriversNotNeeded);
    EXPECT_TRUE(shown[0].success);
    EXPECT_EQ(shown[1].text, std::string(kWindowsProgramOnly) + "\r\n" + App("Firmware_v1/KvorUpdate20220704.exe"));
    EXPECT_EQ(shown[2].text, std::string(kWindowsProgramOnly) + "\r\n" + App("Firmware_v2/FWupd2.exe"));
    EXPECT_FALSE(shown[1].success);
}

TEST_F(OutsideProgramsTest, TheDriverCommandChecksTheBridgesWhereTheSystemHasTheDrivers) {
    // Counts calls so the test can show the probe is not consulted on Windows.
    struct StubProbe : BridgeProbe {
        std::vector<BridgeDevice> PluggedInBridges() override {
            ++calls;
            return {{"/dev/ttyUSB0", true, "Permission denied"}};
        }
        int calls = 0;
    } probe;

    // On Windows the installer is started instead, so the probe is never called and no message
    // appears.
    OutsidePrograms(state, env.screen, env.log, launcher, HostSystem::Windows, &probe).mnuInstallDrivers_Click();
    EXPECT_EQ(probe.calls, 0);
    EXPECT_TRUE(env.screen.messages.empty());

    // Elsewhere the probe is asked once, and the screen shows exactly the text ReportBridgeAccess
    // builds from its list, marked as a failure.
    OutsidePrograms(state, env.screen, env.log, launcher, HostSystem::Unix, &probe).mnuInstallDrivers_Click();
    EXPECT_EQ(probe.calls, 1);
    ASSERT_EQ(env.screen.messages.size(), 1u);
    const BridgeReport expected = ReportBridgeAccess({{"/dev/ttyUSB0", true, "Permission denied"}});
    EXPECT_EQ(env.screen.messages[0].text, expected.text);
    EXPECT_FALSE(env.screen.messages[0].success);
}

TEST_F(OutsideProgramsTest, MissingDocumentsAreNamedWithTheSadFace) {
    const struct {
        void (OutsidePrograms::*command)();
        const char* pdf;
    } cases[] = {
        {&OutsidePrograms::mnuUsersGuide_Click, "Vorentix_Users_Guide_20210604.pdf"},
        {&OutsidePrograms::mnuFirmwarev1Instructions_Click, "Firmware_v1/FirmwareV1Instructions.pdf"},
        {&OutsidePrograms::mnuFirmwarev2Instructions_Click, "Firmware_v2/FirmwareV2Instructions.pdf"},
    };
    // Every document is looked for under AppDir even though the current folder is Data. None
    // exists, so each host gets one not-found message with an empty title and nothing is launched.
    fs::current_path(elsewhere);
    for (HostSystem host : {HostSystem::Windows, HostSystem::Unix}) {
        for (const auto& c : cases) {
            env.screen.messages.clear();
            auto outside = On(host);
            (outside.*c.command)();
            ASSERT_EQ(env.screen.messages.size(), 1u);
            EXPECT_EQ(env.screen.messages[0].title, "");
            EXPECT_EQ(env.screen.messages[0].text, App(c.pdf) + " not found"); // no full stop
            EXPECT_FALSE(env.screen.messages[0].success);
        }
    }
    EXPECT_TRUE(launcher.programs.empty());
    EXPECT_TRUE(launcher.documents.empty());
    EXPECT_EQ(Current(), fs::canonical(elsewhere).string()); // nothing started, folder untouched
}

TEST_F(OutsideProgramsTest, OnWindowsTheBundledViewerShowsThePdf) {
    const std::string pdf = env.dir.Write("Firmware v1/Firmware Instructions.pdf", "%PDF");
    auto outside = On(HostSystem::Windows);

    // The first call finds no viewer in the app folder and names the missing viewer instead of
    // starting anything.
    outside.Display_PDF(pdf);
    ASSERT_EQ(env.screen.messages.size(), 1u);
    EXPECT_EQ(env.screen.messages[0].text, App("SumatraPDF.exe") + " not found");
    EXPECT_TRUE(launcher.programs.empty());

    // Only the viewer's presence is checked; the recording launcher never runs it.
    env.dir.Write("SumatraPDF.exe", "MZ");
    fs::current_path(elsewhere);
    // Now the viewer starts from the app folder with the reuse flag and the PDF path as separate
    // arguments, and the current folder ends at AppDir.
    outside.Display_PDF(pdf);
    ASSERT_EQ(launcher.programs.size(), 1u);
    EXPECT_EQ(launcher.programs[0].program, App("SumatraPDF.exe"));
    EXPECT_EQ(launcher.programs[0].arguments, (std::vector<std::string>{"-reuse-instance", pdf}));
    EXPECT_EQ(launcher.programs[0].workingFolder, env.dir.Path());
    EXPECT_EQ(Current(), fs::canonical(env.dir.Path()).string());
}

TEST_F(OutsideProgramsTest, ElsewhereTheDesktopViewerShowsThePdf) {
    const std::string pdf = env.dir.Write("Vorentix_Users_Guide_20210604.pdf", "%PDF");
    fs::current_path(elsewhere);
    // On other hosts the desktop opens the document itself, so it is recorded as a document, not
    // as a program.
    On(HostSystem::Unix).mnuUsersGuide_Click();

    EXPECT_EQ(launcher.documents, std::vector<std::string>{pdf});
    EXPECT_TRUE(env.screen.messages.empty());
    EXPECT_EQ(Current(), fs::canonical(env.dir.Path()).string());
}

// What the desktop made of the document is said with the sad face; a file it may not read is
// refused as other files are, with a log line too.
TEST_F(OutsideProgramsTest, ADocumentTheDesktopDidNotOpenIsNamedWithWhatWentWrong) {
    const std::string pdf = env.dir.Write("Vorentix_Users_Guide_20210604.pdf", "%PDF");
    const struct {
        DocumentOpening opening;
        std::string text;
        bool logged;
    } cases[] = {
        {DocumentOpening::NoViewer, "No PDF viewer found for " + pdf, false},
        {DocumentOpening::ViewerFailed, "The PDF viewer failed to open " + pdf, false},
        {DocumentOpening::NotFound, pdf + " not found", false},
        {DocumentOpening::NotReadable, "Permission denied: " + pdf, true},
        {DocumentOpening::Failed, "The desktop could not open " + pdf, false},
    };
    // Each case sets what the recording launcher reports for the next open. Only NotReadable
    // writes a log line, and that line repeats the shown message after the PDF path.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        env.screen.messages.clear();
        // Deleting the log file between cases makes Lines return only this case's lines.
        fs::remove(env.dir.Path() + "/Data/Error.log");
        launcher.opening = c.opening;
        On(HostSystem::Unix).mnuUsersGuide_Click();

        ASSERT_EQ(env.screen.messages.size(), 1u);
        EXPECT_EQ(env.screen.messages[0].text, c.text);
        EXPECT_FALSE(env.screen.messages[0].success);
        const auto lines = env.Lines();
        ASSERT_EQ(lines.size(), c.logged ? 1u : 0u);
        if (c.logged) {
            EXPECT_EQ(lines[0].rfind("Error in Display_PDF  " + pdf + ", " + c.text + "  ", 0), 0u) << lines[0];
        }
    }
}

// A document this user may not read is not handed to a viewer: it is refused with the reason.
TEST_F(OutsideProgramsTest, ADocumentTheUserMayNotReadIsRefusedWithTheReasonAsOrdinaryUser) {
    // Root can read a file with no permission bits, so the refusal would not happen there.
    VX_SKIP_UNDER_ROOT();
    const std::string pdf = env.dir.Write("Vorentix_Users_Guide_20210604.pdf", "%PDF");
    // With no permission bits the file still exists, so on both hosts the refusal comes before any
    // viewer or desktop is given the file.
    fs::permissions(pdf, fs::perms::none);
    env.dir.Write("SumatraPDF.exe", "MZ");
    for (HostSystem host : {HostSystem::Unix, HostSystem::Windows}) {
        env.screen.messages.clear();
        On(host).mnuUsersGuide_Click();

        ASSERT_EQ(env.screen.messages.size(), 1u);
        EXPECT_EQ(env.screen.messages[0].text, "Permission denied: " + pdf);
        EXPECT_FALSE(env.screen.messages[0].success);
    }
    EXPECT_TRUE(launcher.documents.empty());
    EXPECT_TRUE(launcher.programs.empty());
    const auto lines = env.Lines();
    // One line is written per host, and only the first is checked for its text.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].rfind("Error in Display_PDF  " + pdf + ", Permission denied: " + pdf + "  ", 0), 0u) << lines[0];
}

TEST_F(OutsideProgramsTest, AFolderWithAnAccentIsNamedRightInTheMessage) {
    // The folder name is in UTF-8 bytes. The message carries the code-page bytes of the same name,
    // and converting them back gives the folder as the system names it.
    const std::string folder = App("Caf\xC3\xA9"); // UTF-8, as the system names it
    fs::create_directory(folder);
    state.folders.AppDir = folder;
    On(HostSystem::Unix).mnuUsersGuide_Click();

    ASSERT_EQ(env.screen.messages.size(), 1u);
    EXPECT_EQ(env.screen.messages[0].text, App("Caf\xE9/Vorentix_Users_Guide_20210604.pdf not found"));
    EXPECT_EQ(Cp1252ToUtf8(env.screen.messages[0].text), folder + "/Vorentix_Users_Guide_20210604.pdf not found");
}

TEST_F(OutsideProgramsTest, AFolderThatCannotBeReturnedToIsLoggedUnderDisplayPdf) {
    const std::string pdf = env.dir.Write("guide.pdf", "%PDF");
    // AppDir names a folder that was never made, so returning to it fails even though the document
    // exists. That failure is logged under Display_PDF with the reason Path not found.
    state.folders.AppDir = env.dir.Path() + "/gone";
    On(HostSystem::Unix).Display_PDF(pdf);

    const auto lines = env.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("Error in Display_PDF  " + pdf + ", Path not found  ", 0), 0u) << lines[0];
}

} // namespace
} // namespace vx
