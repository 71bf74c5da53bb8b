#include "database/CustomPrograms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <signal.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "database/DatabaseLoader.h"
#include "shell/Paths.h"
#include "shell/Prompts.h"
#include "shell/RunTimeError.h"
#include "support/EncipheredLines.h"
#include "support/FlushLog.h"
#include "support/Recorders.h"
#include "support/TempErrorLog.h"

namespace vx {
namespace {

namespace fs = std::filesystem;
using test::TempErrorLog;

// The editor window as a record of what was done to it.
class FakeEditor final : public ProgramEditorView {
public:
    std::string BoxText(EditorBox box) override { return boxes[box]; }
    void SetBoxText(EditorBox box, const std::string& text) override { boxes[box] = text; }
    void SetBoxRefused(EditorBox box, bool isRefused) override { refused[box] = isRefused; }
    std::string SavePath() override { return savePath; }
    std::string Tag() override { return tag; }
    void SetTarget(const std::string& path, const std::string& newTag) override {
        savePath = path;
        tag = newTag;
    }
    void Present() override {
        ++presented;
        visible = true;
    }
    void Dismiss() override { visible = false; }
    void ShowMessageNoWait(const std::string& title, const std::string& text, bool happy) override {
        EXPECT_EQ(title, "");
        EXPECT_FALSE(happy);
        messages.push_back(text);
    }

    void Fill(const std::string& name, const std::string& frequencies, const std::string& description) {
        boxes[EditorBox::Name] = name;
        boxes[EditorBox::Frequencies] = frequencies;
        boxes[EditorBox::Description] = description;
    }

    std::map<EditorBox, std::string> boxes;
    std::map<EditorBox, bool> refused;
    std::string savePath, tag;
    int presented = 0;
    bool visible = false;
    std::vector<std::string> messages;
};

// Frequencies "1,2,...,count".
std::string Frequencies(int count) {
    std::string text;
    for (int i = 1; i <= count; ++i) text += (i > 1 ? "," : "") + std::to_string(i);
    return text;
}

class EditorTest : public ::testing::Test {
protected:
    EditorTest() {
        customPath = JoinPath(rig.dir.Path(), "Custom.csv");
        screen.answers = {"Yes"};
    }
    ProgramEditorServices Services() {
        return {view, screen, rig.log, [this] { Refresh(); }, [this] { ++searchFocus; }};
    }
    void Refresh() {
        refreshedFile = rig.dir.Read("Custom.csv");
        refreshWhileHidden = !view.visible;
        splashDuringRefresh = screen.shown[StatusWindow::Splash];
    }
    SaveOutcome Save(const std::string& name, const std::string& frequencies, const std::string& description) {
        mnuNewProgram_Click(Services(), customPath);
        view.Fill(name, frequencies, description);
        return SaveProgram(Services());
    }

    TempErrorLog rig;
    test::ScriptedScreen& screen = rig.screen;
    FakeEditor view;
    std::string customPath;
    std::string refreshedFile;
    bool refreshWhileHidden = false, splashDuringRefresh = false;
    int searchFocus = 0;
};

TEST_F(EditorTest, SaveAppendsTheCustomLineThenRefreshesWithTheEditorHidden) {
    const struct {
        std::string name, frequencies, description, line;
    } cases[] = {
        {"Cold and Flu", "1000,2000", "Test", "\"Cold and Flu\",CUST,6,\"Test\", \"1000,2000\",,,180\r\n"},
        {"Flu", "100,200,300", "", "\"Flu\",CUST,9,\"\", \"100,200,300\",,,180\r\n"},
        {"Gaps", "100,,200", "x", "\"Gaps\",CUST,6,\"x\", \"100,,200\",,,180\r\n"},   // the empty field does not count
        {"Marks", " (a),L650, 5,m2", "", "\"Marks\",CUST,6,\"\", \" (a),L650, 5,m2\",,,180\r\n"}, // as typed
        {"Big", Frequencies(1000), "", "\"Big\",CUST,3000,\"\", \"" + Frequencies(1000) + "\",,,180\r\n"},
        {"A \"quoted\" *star*, comma", "7", "two\r\nlines\nhere",
         "\"A 'quoted' 'star', comma\",CUST,3,\"two lines here\", \"7\",,,180\r\n"},
    };
    std::string expected = "# kept\r\n";
    rig.dir.Write("Custom.csv", expected);
    for (const auto& c : cases) {
        screen.answers = {"Yes"};
        ASSERT_EQ(Save(c.name, c.frequencies, c.description), SaveOutcome::Saved) << c.name;
        expected += c.line;
        EXPECT_EQ(rig.dir.Read("Custom.csv"), expected) << c.name;
        EXPECT_EQ(refreshedFile, expected) << "the reload reads the new line";
        EXPECT_TRUE(refreshWhileHidden);
        EXPECT_TRUE(splashDuringRefresh);
        EXPECT_FALSE(screen.shown[StatusWindow::Splash]);
        for (const EditorBox box : {EditorBox::Name, EditorBox::Frequencies, EditorBox::Description})
            EXPECT_EQ(view.boxes[box], "");
    }
    EXPECT_EQ(screen.questions.back(), "Are you sure you want to save and exit?");
    EXPECT_EQ(screen.faces.back(), Face::Happy);
    EXPECT_EQ(screen.statusLines[std::pair(StatusWindow::Splash, 0)], "Refreshing Database");
    EXPECT_EQ(screen.statusLines[std::pair(StatusWindow::Splash, 1)], "Please wait");
    EXPECT_EQ(searchFocus, 6);
    EXPECT_EQ(view.tag, "CUST");
    EXPECT_TRUE(view.messages.empty());
}

// The line as the loader splits and cleans it: the editor's line reads back as what was typed.
TEST_F(EditorTest, TheLoaderReadsTheSavedProgramBack) {
    ASSERT_EQ(Save("Name, with \"quotes\" and *", "100, 200=60,L650", "A | B\nC"), SaveOutcome::Saved);
    const std::string file = rig.dir.Read("Custom.csv");
    const auto fields = SplitProgramLine(file.substr(0, file.size() - 2));
    ASSERT_TRUE(fields);
    const auto record = MakeProgramRecord(*fields);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->Name(), "Name, with 'quotes' and '");
    EXPECT_EQ(record->Tag(), "CUST");
    EXPECT_EQ(record->Minutes(), "6"); // " 200" does not count: it begins with a blank
    EXPECT_EQ(record->Description(), "A | B C");
    EXPECT_EQ(record->Frequencies(), " 100, 200=60,L650");
    EXPECT_EQ(record->Seconds(), "180");
}

TEST_F(EditorTest, RefusedBoxesTurnLightRedAndNothingIsWritten) {
    const struct {
        std::string name, frequencies;
        EditorBox box;
        std::string message;
    } cases[] = {
        {"", "100", EditorBox::Name, ""},
        {"", "", EditorBox::Name, ""},
        {"Flu", "", EditorBox::Frequencies, ""},
        // a quote would end the quoted field early, a line break would split the line
        {"Flu", "100,\"200", EditorBox::Frequencies, "Frequencies cannot contain a double quote or a line break"},
        {"Flu", "100\n200", EditorBox::Frequencies, "Frequencies cannot contain a double quote or a line break"},
        {"Flu", "100\r200", EditorBox::Frequencies, "Frequencies cannot contain a double quote or a line break"},
        {"Flu", std::string(65535, '1'), EditorBox::Frequencies, "Frequency string is too long"},
        {"Flu", Frequencies(1001), EditorBox::Frequencies, "Maximum number of frequencies is 1000"},
    };
    for (const auto& c : cases) {
        view = FakeEditor{};
        ASSERT_EQ(Save(c.name, c.frequencies, "d"), SaveOutcome::Refused) << c.frequencies.substr(0, 20);
        EXPECT_TRUE(view.refused[c.box]);
        EXPECT_EQ(view.refused.size(), 1u) << "only the refused box changes colour";
        EXPECT_EQ(view.messages, c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message});
        EXPECT_EQ(view.boxes[EditorBox::Frequencies], c.frequencies);
        EXPECT_EQ(view.boxes[EditorBox::Name], c.name);
        EXPECT_TRUE(view.visible);
    }
    EXPECT_TRUE(screen.questions.empty());
    EXPECT_FALSE(fs::exists(customPath));

    // The longest text that is not refused for its length.
    view = FakeEditor{};
    EXPECT_EQ(Save("Long", std::string(65534, '1'), ""), SaveOutcome::Saved);
}

TEST_F(EditorTest, NoLeavesTheEditorAsItWas) {
    rig.dir.Write("Custom.csv", "old\r\n");
    view.refused[EditorBox::Name] = true; // from an earlier refusal
    screen.answers = {"No"};
    EXPECT_EQ(Save("Fl*u", "100", "d\ne"), SaveOutcome::NotConfirmed);
    EXPECT_EQ(rig.dir.Read("Custom.csv"), "old\r\n");
    EXPECT_TRUE(view.refused[EditorBox::Name]);
    EXPECT_EQ(view.boxes[EditorBox::Name], "Fl*u");
    EXPECT_EQ(view.boxes[EditorBox::Description], "d\ne");
    EXPECT_TRUE(view.visible);
    EXPECT_FALSE(screen.shown[StatusWindow::Splash]);
    EXPECT_TRUE(refreshedFile.empty());
    EXPECT_FALSE(view.SaveUnderWay);
}

// The question lets the window system run: meanwhile the close box may empty the boxes, other texts
// may be typed, or the save button pressed again. What was checked is written, and once.
TEST_F(EditorTest, WhatWasCheckedIsSavedOnce) {
    const struct {
        const char* what;
        std::function<void()> meanwhile;
    } cases[] = {
        {"the close box", [this] { view.Fill("", "", ""); }},
        {"other texts", [this] { view.Fill("Other", "1", "x"); }},
        {"the save button again", [this] { EXPECT_EQ(SaveProgram(Services()), SaveOutcome::AlreadySaving); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        rig.dir.Write("Custom.csv", "");
        view = FakeEditor{};
        screen.questions.clear();
        screen.answers = {"Yes"};
        screen.onQuestion = [&](const std::string&) {
            screen.onQuestion = nullptr;
            c.meanwhile();
        };
        EXPECT_EQ(Save("Cold", "1000,2000", "Test"), SaveOutcome::Saved);
        EXPECT_EQ(rig.dir.Read("Custom.csv"), "\"Cold\",CUST,6,\"Test\", \"1000,2000\",,,180\r\n");
        EXPECT_EQ(screen.questions.size(), 1u);
        EXPECT_FALSE(view.SaveUnderWay);
    }
}

int OpenFiles() {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) ++count;
    return count;
}

// A file that cannot be written ends the save with the file closed and the editor as it stands; the
// status window goes, and the operator and the log learn which file failed and why.
TEST_F(EditorTest, AFailedWriteIsShownAndLoggedAndLeavesTheEditorOpen) {
    fs::create_directory(JoinPath(rig.dir.Path(), "Folder.csv"));
    for (const std::string& path : {JoinPath(rig.dir.Path(), "Folder.csv"), std::string("/dev/full"),
                                   JoinPath(rig.dir.Path(), "Missing/Custom.csv")}) {
        if (!fs::exists("/dev/full") && path == "/dev/full") continue;
        view = FakeEditor{};
        searchFocus = 0;
        screen.answers = {"Yes"};
        const int before = OpenFiles();
        view.Fill("Flu", "100", "a*b");
        view.SetTarget(path, "CUST");
        view.visible = true;
        EXPECT_EQ(SaveProgram(Services()), SaveOutcome::Failed) << path;
        EXPECT_EQ(OpenFiles(), before) << path;
        EXPECT_TRUE(view.visible);
        EXPECT_EQ(view.boxes[EditorBox::Description], "a'b"); // cleaned before the write
        EXPECT_EQ(view.boxes[EditorBox::Frequencies], "100");
        EXPECT_FALSE(screen.shown[StatusWindow::Splash]);
        EXPECT_EQ(searchFocus, 1);
        EXPECT_TRUE(refreshedFile.empty());
        ASSERT_FALSE(screen.messages.empty());
        const std::string shown = screen.messages.back().text;
        EXPECT_NE(shown.find(path), std::string::npos) << shown;
        EXPECT_FALSE(screen.messages.back().success);
        ASSERT_FALSE(rig.Lines().empty()) << path;
        EXPECT_EQ(rig.Lines().back().rfind("Error in CreateProgram.Image2_Click  AppendCustomProgram, " + shown + "  ", 0),
                  0u)
            << rig.Lines().back();
    }
}

// An appended line always starts a line of its own, reaches the disk before it replaces the file,
// and a new file that an interrupted write left behind is cleaned up.
TEST(AppendCustomProgram, TheLineStartsALineOfItsOwnAndReplacesTheFileWhole) {
    const std::string line = "\"New\",CUST,3,\"\", \"1\",,,180\r\n";
    const struct {
        const char* label;
        bool exists;
        std::string before, after;
    } cases[] = {
        {"no file", false, "", line},
        {"an empty file", true, "", line},
        {"a last line with its line end", true, "a\r\n", "a\r\n" + line},
        {"a last line without its line end", true, "a", "a\r\n" + line},
        {"a last line ended by CR alone", true, "a\r", "a\r\r\n" + line},
        {"a last line ended by LF alone", true, "a\n", "a\n\r\n" + line},
    };
    for (const auto& c : cases) {
        test::TempDir dir;
        const std::string path = JoinPath(dir.Path(), "Custom.csv");
        if (c.exists) dir.Write("Custom.csv", c.before);
        dir.Write("Custom.csv.new", "\"Half\",CUST,3,\"\", \"1"); // a crash in an earlier write
        test::TakeFlushedPaths();
        AppendCustomProgram(path, line);
        EXPECT_EQ(dir.Read("Custom.csv"), c.after) << c.label;
        EXPECT_FALSE(fs::exists(path + ".new")) << c.label;
        const std::string folder = fs::canonical(dir.Path()).string();
        EXPECT_EQ(test::TakeFlushedPaths(), (std::vector<std::string>{folder + "/Custom.csv.new", folder})) << c.label;
    }
}

TEST_F(EditorTest, TheRunListFillsTheEditor) {
    view.boxes[EditorBox::Name] = "kept";
    OpenEditorFromRunList(Services(), {"100=180,200=60,", "", "300=180,"}, {"Cold", "Empty", "Flu"}, 999, customPath);
    EXPECT_EQ(view.boxes[EditorBox::Frequencies], "100,200,300,");
    EXPECT_EQ(view.boxes[EditorBox::Description], "Cold|Empty|Flu");
    EXPECT_EQ(view.boxes[EditorBox::Name], "kept");
    EXPECT_EQ(view.savePath, customPath);
    EXPECT_EQ(view.tag, "CUST");
    EXPECT_EQ(view.presented, 1);
    EXPECT_TRUE(screen.messages.empty());

    // An empty run list does nothing at all.
    view = FakeEditor{};
    view.boxes[EditorBox::Frequencies] = "x";
    OpenEditorFromRunList(Services(), {}, {}, 999, customPath);
    EXPECT_EQ(view.boxes[EditorBox::Frequencies], "x");
    EXPECT_EQ(view.presented, 0);
}

TEST_F(EditorTest, TooLargeARunListIsRefusedWithAMessage) {
    std::string thousand;
    for (int i = 1; i <= 1000; ++i) thousand += std::to_string(i) + "=180,";
    view.boxes[EditorBox::Frequencies] = "before";
    OpenEditorFromRunList(Services(), {thousand}, {"Big"}, 999, customPath);
    ASSERT_EQ(screen.messages.size(), 1u);
    EXPECT_EQ(screen.messages[0].text, "Maximum number of frequencies is 999");
    EXPECT_FALSE(screen.messages[0].success);
    EXPECT_EQ(view.boxes[EditorBox::Frequencies], "");
    EXPECT_EQ(view.presented, 0);

    OpenEditorFromRunList(Services(), {thousand}, {"Big"}, 1000, customPath);
    EXPECT_EQ(view.presented, 1);

    // 13107 values of four digits and a comma: 65535 characters.
    std::string wide;
    for (int i = 0; i < 13107; ++i) wide += "1234=180,";
    OpenEditorFromRunList(Services(), {wide}, {"Wide"}, 20000, customPath);
    ASSERT_EQ(screen.messages.size(), 2u);
    EXPECT_EQ(screen.messages[1].text, "Frequency string is too long");
    EXPECT_EQ(view.boxes[EditorBox::Frequencies].size(), 65535u);
    EXPECT_EQ(view.boxes[EditorBox::Description], "Wide");
    EXPECT_EQ(view.presented, 1);
}

ProgramRecord Program(const std::string& name, const std::string& tag, const std::string& minutes,
                      const std::string& frequencies) {
    return ProgramRecord{{name, tag, minutes, "about " + name, frequencies, "notes", "search", "60"}};
}

class DeleteTest : public ::testing::Test {
protected:
    inline static const std::string kTwoLine = "\"Two, too\",CUST,6,\"about Two, too\", \"1,2\",notes,search,60\r\n";
    static constexpr const char* kFile =
        "# mine\r\n"
        "\"One\",CUST,3,\"about One\", \"1\",notes,search,60\r\n"
        "\"Two, too\",CUST,6,\"about Two, too\", \"1,2\",notes,search,60\r\n"
        "\"Three\",CUST,9,\"about Three\", \"1,2,3\",notes,search,60\r\n"
        "\"Broken\",CUST,3,\"\", \"1,\"2\",,,180\r\n"
        "\"Behind\",CUST,3,\"\", \"7\",,,180\r\n";

    DeleteTest() {
        programs.Add(Program("One", "CUST", "3", "1"));
        programs.Add(Program("Two, too", "CUST", "6", "1,2"));
        programs.Add(Program("Three", "CUST", "9", "1,2,3"));
        programs.Add(Program("Main", "XTRA", "3", "4"));
        programs.Add(Program("Late", "CUST", "3", "5")); // not one of the custom programs that head the table
        rig.dir.Write("Custom.csv", kFile);
        test::TakeFlushedPaths();
    }
    DeleteServices Services() {
        return {programs, rig.screen, rig.log, JoinPath(rig.dir.Path(), "Custom.csv"),
                JoinPath(rig.dir.Path(), "Custom.bak"), [this] { ++reloads; }};
    }

    TempErrorLog rig;
    ProgramTable programs;
    int reloads = 0;
};

// Only the deleted program's line leaves Custom.csv: what the table does not hold stays (the notes,
// search text and seconds of a line written by hand, a comment, the lines behind one that the
// loader refused), and the backup is the file as it was.
TEST_F(DeleteTest, DeletingRemovesOnlyItsLineAndBacksUpAll) {
    rig.screen.answers = {"Yes"};
    EXPECT_TRUE(DeleteCustomProgram(Services(), kRightButton, 2));
    EXPECT_EQ(rig.screen.questions, std::vector<std::string>{"Are you sure you want to delete Two, too?"});
    EXPECT_EQ(rig.screen.faces, std::vector<Face>{Face::None});
    std::string kept = kFile;
    kept.erase(kept.find(kTwoLine), kTwoLine.size());
    EXPECT_EQ(rig.dir.Read("Custom.csv"), kept);
    EXPECT_EQ(rig.dir.Read("Custom.bak"), kFile);
    EXPECT_EQ(reloads, 1);
    EXPECT_FALSE(fs::exists(JoinPath(rig.dir.Path(), "Custom.csv.new")));
    EXPECT_FALSE(fs::exists(JoinPath(rig.dir.Path(), "Custom.bak.new")));
    // Each file reaches the disk under its new name before it replaces the old one.
    const std::string folder = fs::canonical(rig.dir.Path()).string();
    EXPECT_EQ(test::TakeFlushedPaths(),
              (std::vector<std::string>{folder + "/Custom.bak.new", folder, folder + "/Custom.csv.new", folder}));

}

// The table is older than the file, or the file holds no longer what the table was read from:
// the file's own line of the program goes, or nothing when that line holds another program.
TEST_F(DeleteTest, TheFileDecidesWhichLineGoes) {
    const std::string one = "\"One\",CUST,3,\"about One\", \"1\",notes,search,60";
    const std::string three = "\"Three\",CUST,9,\"about Three\", \"1,2,3\",notes,search,60";
    const std::string saved = "\"Saved\",CUST,3,\"\", \"5\",,,180"; // appended after the table was read
    const struct {
        const char* what;
        std::string file;
        std::int32_t program;
        std::string after; // empty: nothing is deleted
    } cases[] = {
        {"a program saved after the load", one + "\r\n" + kTwoLine + three + "\r\n" + saved + "\r\n", 2,
         one + "\r\n" + three + "\r\n" + saved + "\r\n"},
        {"lone CR endings, the last line without one", one + "\r" + kTwoLine + three, 3,
         one + "\r" + kTwoLine},
        {"a line without frequencies holds no program", "\"E\",CUST,3,\"\",\"\",,,\r\n" + one + "\r\n" + kTwoLine, 2,
         "\"E\",CUST,3,\"\",\"\",,,\r\n" + one + "\r\n"},
        {"a lone CR before the line, an LF after it", one + "\r" + kTwoLine + "\n" + three + "\r\n", 2,
         one + "\r\r\n\n" + three + "\r\n"}, // the LF stays in the line it begins
        {"another program at that place", one + "\r\n" + three + "\r\n" + kTwoLine, 2, ""},
        {"the line changed", one + "\r\n" + kTwoLine.substr(0, kTwoLine.size() - 4) + "90\r\n", 2, ""},
        {"the place lies behind a line the loader refuses", one + "\r\n\"Broken\",CUST\r\n" + kTwoLine, 2, ""},
        {"the program is not in the file", one + "\r\n", 2, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        rig.dir.Write("Custom.csv", c.file);
        fs::remove(JoinPath(rig.dir.Path(), "Custom.bak"));
        const std::size_t logged = rig.Lines().size();
        if (c.after.empty()) {
            EXPECT_THROW(SaveCustomDatabase(programs, c.program, Services().customDbPath, Services().backupPath),
                         RunTimeError);
            EXPECT_EQ(rig.dir.Read("Custom.csv"), c.file);
            EXPECT_FALSE(fs::exists(JoinPath(rig.dir.Path(), "Custom.bak")));
            continue;
        }
        rig.screen.answers = {"Yes"};
        EXPECT_TRUE(DeleteCustomProgram(Services(), kRightButton, c.program));
        EXPECT_EQ(rig.dir.Read("Custom.csv"), c.after);
        EXPECT_EQ(rig.dir.Read("Custom.bak"), c.file);
        EXPECT_EQ(rig.Lines().size(), logged);
    }
    // Through the right button: the refusal is logged and nothing is reloaded.
    rig.dir.Write("Custom.csv", one + "\r\n" + three + "\r\n");
    rig.screen.answers = {"Yes"};
    reloads = 0;
    EXPECT_FALSE(DeleteCustomProgram(Services(), kRightButton, 2));
    ASSERT_FALSE(rig.Lines().empty());
    EXPECT_EQ(rig.Lines().back().rfind("Error in SaveCustomDatabase  SaveCustomDatabase, " + JoinPath(rig.dir.Path(), "Custom.csv") +
                                           " has changed since it was read  ",
                                       0),
              0u)
        << rig.Lines().back();
    ASSERT_EQ(rig.screen.messages.size(), 1u); // and the operator is told
    EXPECT_EQ(rig.screen.messages[0].text, JoinPath(rig.dir.Path(), "Custom.csv") + " has changed since it was read");
    EXPECT_FALSE(rig.screen.messages[0].success);
    EXPECT_EQ(reloads, 0);
    fs::remove(JoinPath(rig.dir.Path(), "Custom.csv"));
    EXPECT_FALSE(DeleteCustomProgram(Services(), kRightButton, 2)) << "no file, no line to take out";
}

// The question lets the window system run. Another deletion then does nothing, and a reload that
// puts another program at the number makes the Yes delete nothing.
TEST_F(DeleteTest, TheQuestionsTurnsCannotRedirectTheDeletion) {
    const struct {
        const char* what;
        std::function<void()> meanwhile;
        std::vector<std::string> namesLeft; // in Custom.csv afterwards
    } cases[] = {
        {"another deletion", [this] { EXPECT_FALSE(DeleteCustomProgram(Services(), kRightButton, 3)); },
         {"Two, too", "Three"}},
        {"a reload after One left the file",
         [this] {
             const std::string file = rig.dir.Read("Custom.csv");
             rig.dir.Write("Custom.csv", file.substr(file.find("\"Two")));
             programs.Rows.erase(programs.Rows.begin());
         },
         {"Two, too", "Three"}},
        {"a reload of the same file, the list trimming other frequencies",
         [this] {
             for (ProgramRecord& program : programs.Rows)
                 program.Columns[kColFrequencies - 1] = " " + program.Frequencies();
         },
         {"Two, too", "Three"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        rig.dir.Write("Custom.csv", kFile);
        const ProgramTable before = programs;
        rig.screen.questions.clear();
        rig.screen.answers = {"Yes"};
        rig.screen.onQuestion = [&](const std::string&) {
            rig.screen.onQuestion = nullptr;
            c.meanwhile();
        };
        DeleteCustomProgram(Services(), kRightButton, 1);
        EXPECT_EQ(rig.screen.questions, std::vector<std::string>{"Are you sure you want to delete One?"});
        std::vector<std::string> names;
        for (const char* name : {"One", "Two, too", "Three"})
            if (rig.dir.Read("Custom.csv").find("\"" + std::string(name) + "\"") != std::string::npos) names.push_back(name);
        EXPECT_EQ(names, c.namesLeft);
        EXPECT_FALSE(programs.Deleting);
        programs = before;
    }
}

TEST_F(DeleteTest, OnlyTheRightButtonOnACustomProgramWithYesDeletes) {
    const struct {
        int button;
        std::int32_t program;
        const char* answer;
        bool asks;
    } cases[] = {
        {kLeftButton, 1, "Yes", false},
        {4, 1, "Yes", false},                     // middle button
        {kRightButton, 0, "Yes", false},          // no current row
        {kRightButton, 4, "Yes", false},          // a database program
        {kRightButton, 6, "Yes", false},          // outside the table
        {kRightButton, 1, "No", true},
    };
    for (const auto& c : cases) {
        rig.screen.questions.clear();
        rig.screen.answers = {c.answer};
        EXPECT_FALSE(DeleteCustomProgram(Services(), c.button, c.program)) << c.button << " " << c.program;
        EXPECT_EQ(rig.screen.questions.size(), c.asks ? 1u : 0u);
    }
    // A click seen in one of a load's turns: the table may hold only part of Custom.csv.
    programs.Loading = true;
    rig.screen.questions.clear();
    rig.screen.answers = {"Yes"};
    EXPECT_FALSE(DeleteCustomProgram(Services(), kRightButton, 1));
    EXPECT_TRUE(rig.screen.questions.empty());
    programs.Loading = false;
    EXPECT_EQ(rig.dir.Read("Custom.csv"), kFile);
    EXPECT_FALSE(fs::exists(JoinPath(rig.dir.Path(), "Custom.bak")));
    EXPECT_EQ(reloads, 0);

    // Left and right together still count as the right button.
    rig.screen.answers = {"Yes"};
    EXPECT_TRUE(DeleteCustomProgram(Services(), kLeftButton | kRightButton, 3));
}

// A backup that cannot be written leaves Custom.csv untouched, and so does a new file that cannot be put in place.
TEST_F(DeleteTest, AFailedRewriteKeepsCustomCsv) {
    fs::create_directory(JoinPath(rig.dir.Path(), "Custom.bak"));
    rig.screen.answers = {"Yes"};
    EXPECT_FALSE(DeleteCustomProgram(Services(), kRightButton, 1));
    EXPECT_EQ(rig.dir.Read("Custom.csv"), kFile);
    EXPECT_EQ(reloads, 0);
    ASSERT_EQ(rig.Lines().size(), 1u);
    EXPECT_EQ(rig.Lines()[0].rfind("Error in SaveCustomDatabase  SaveCustomDatabase, Path/File access error: ", 0), 0u)
        << rig.Lines()[0];

    fs::remove(JoinPath(rig.dir.Path(), "Custom.bak"));
    fs::remove(JoinPath(rig.dir.Path(), "Custom.csv"));
    fs::create_directory(JoinPath(rig.dir.Path(), "Custom.csv")); // cannot be replaced by a file
    rig.screen.answers = {"Yes"};
    EXPECT_FALSE(DeleteCustomProgram(Services(), kRightButton, 1));
    EXPECT_TRUE(fs::is_directory(JoinPath(rig.dir.Path(), "Custom.csv")));
    EXPECT_FALSE(fs::exists(JoinPath(rig.dir.Path(), "Custom.csv.new")));
    EXPECT_EQ(rig.Lines().size(), 2u);
}

// A crash at any instant of a save or a delete. A child process saves and deletes programs on a
// real folder, as the editor and the program list do, and tells the test through a pipe what it
// begins ("+" save, "-" delete) and what it has finished ("=" saved, "x" deleted); the test kills
// it at random instants. After each kill every line of Custom.csv and Custom.bak is whole, every
// program saved and not deleted before the kill is there, and nothing else but the program of the
// operation that the kill cut short; now and then, and at the end, the loader reads both files
// without a format error.
class CrashTest : public ::testing::Test {
protected:
    CrashTest() {
        paths.folders = rig.folders;
        paths.MainDbPath = rig.dir.Write("Frequencies.kfd", "");
    }

    // The frequencies of program P<n>: lines of 70,000 characters reach the file in more than
    // one piece of the kernel's work, which a kill can cut.
    static std::string Frequencies(int n) { return std::string(n % 2 == 0 ? 70'000 : 100 + n * 7 % 9'000, '7'); }

    // The program as the loader puts it into the table.
    static ProgramRecord Loaded(const std::string& name) {
        return ProgramRecord{{name, "CUST", "3", "d", " " + Frequencies(std::stoi(name.substr(1))), "", "", "180"}};
    }

    // The names of the file's lines, in order; nothing when a line is not whole: each must be one
    // that the editor appends, as a delete keeps the lines it does not take out.
    static std::optional<std::vector<std::string>> WholeLines(const std::string& bytes) {
        std::vector<std::string> names;
        std::size_t start = 0;
        for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2) {
            const std::string_view line(bytes.data() + start, end + 2 - start);
            const std::size_t close = line.find('"', 2);
            if (line.substr(0, 2) != "\"P" || close == std::string_view::npos) return std::nullopt;
            const std::string name(line.substr(1, close - 1));
            const ProgramRecord program = Loaded(name);
            if (line != CustomProgramLine(name, "CUST", 3, "d", program.Frequencies().substr(1))) return std::nullopt;
            names.push_back(name);
        }
        if (start != bytes.size()) return std::nullopt; // a last line without its line end
        return names;
    }

    static std::optional<std::vector<std::string>> WholeLinesOf(const std::string& path) {
        std::ifstream file(path, std::ios::binary | std::ios::ate);
        std::string bytes(file ? static_cast<std::size_t>(file.tellg()) : 0, '\0');
        file.seekg(0);
        file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return WholeLines(bytes);
    }

    // The names in the file as the loader reads it; a format error fails the test.
    std::vector<std::string> Load(const std::string& path) {
        paths.CustomDbPath = path;
        rig.screen.systemBoxes.clear();
        LoadDatabases(programs, paths, {rig.screen, rig.log, prompts});
        for (const auto& box : rig.screen.systemBoxes) ADD_FAILURE() << box.text.substr(0, 200);
        std::vector<std::string> names;
        for (const ProgramRecord& program : programs.Rows) names.push_back(program.Name());
        return names;
    }

    // The child: saves and deletes until it is killed.
    [[noreturn]] void SaveAndDelete(unsigned seed, int firstName, int report) {
        std::mt19937 random(seed);
        const auto tell = [&](char what, const std::string& name) {
            const std::string message = what + name + "\n";
            if (::write(report, message.data(), message.size()) < 0) ::_exit(2);
        };
        // The table as the loader would give it; the child is the only writer, so it keeps it.
        const auto names = WholeLinesOf(custom);
        if (!names) ::_exit(4); // the test sees the broken line itself
        ProgramTable table;
        for (const std::string& name : *names) table.Add(Loaded(name));
        for (int n = firstName;; ++n) {
            const int count = table.ProgramCount();
            if (count > 0 && (count > 4 || random() % 5 < 2)) {
                const int program = 1 + static_cast<int>(random() % static_cast<unsigned>(count));
                const std::string deleted = table.Program(program).Name();
                tell('-', deleted);
                SaveCustomDatabase(table, program, custom, backup);
                tell('x', deleted);
                table.Rows.erase(table.Rows.begin() + (program - 1));
            } else {
                const std::string saved = "P" + std::to_string(n);
                tell('+', saved);
                AppendCustomProgram(custom, CustomProgramLine(saved, "CUST", 3, "d", Frequencies(n)));
                tell('=', saved);
                table.Add(Loaded(saved));
            }
        }
    }

    test::TempErrorLog rig;
    const std::string custom = JoinPath(rig.dir.Path(), "Custom.csv");
    const std::string backup = JoinPath(rig.dir.Path(), "Custom.bak");
    test::RecordingPromptPlayer player;
    Prompts prompts{rig.folders, player, rig.log};
    ShellState paths;
    ProgramTable programs;
};

TEST_F(CrashTest, AKillLosesNoSavedProgramAndBreaksNoLine) {
    std::mt19937 random(3108);
    std::set<std::string> saved;     // finished and not deleted since
    std::set<std::string> underWay;  // a save or a delete that the kill may have cut short
    constexpr int kRounds = 150;
    for (int round = 0; round < kRounds; ++round) {
        int pipeEnds[2];
        ASSERT_EQ(::pipe(pipeEnds), 0);
        const unsigned seed = static_cast<unsigned>(random());
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeEnds[0]);
            try {
                SaveAndDelete(seed, round * 1000, pipeEnds[1]);
            } catch (...) {
                ::_exit(3); // never back into the test runner; the test finds what it left
            }
        }
        ::close(pipeEnds[1]);
        // The kill comes a random while after the child has told of one of its first steps: from
        // a microsecond, inside a write, to a whole save or delete later.
        std::string reports;
        const auto take = [&] {
            char buffer[4096];
            const ssize_t got = ::read(pipeEnds[0], buffer, sizeof buffer);
            if (got > 0) reports.append(buffer, static_cast<std::size_t>(got));
            return got > 0;
        };
        const auto told = static_cast<std::ptrdiff_t>(1 + random() % 3);
        while (std::count(reports.begin(), reports.end(), '\n') < told && take()) {
        }
        const auto delay = std::chrono::nanoseconds(
            static_cast<std::int64_t>(std::pow(10.0, std::uniform_real_distribution<double>(3, 7.5)(random))));
        for (const auto until = std::chrono::steady_clock::now() + delay; std::chrono::steady_clock::now() < until;) {
        }
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        while (take()) {
        }
        ::close(pipeEnds[0]);
        std::istringstream lines(reports);
        for (std::string report; std::getline(lines, report);) {
            const std::string name = report.substr(1);
            if (report[0] == '+') underWay.insert(name);
            if (report[0] == '=') underWay.erase(name), saved.insert(name);
            if (report[0] == '-') saved.erase(name), underWay.insert(name);
            if (report[0] == 'x') underWay.erase(name);
        }

        const auto found = WholeLinesOf(custom);
        ASSERT_TRUE(found) << "a broken line in Custom.csv after round " << round;
        const std::multiset<std::string> names(found->begin(), found->end());
        for (const std::string& name : saved) EXPECT_EQ(names.count(name), 1u) << name << " lost in round " << round;
        for (const std::string& name : names) {
            EXPECT_TRUE(saved.count(name) || underWay.count(name)) << name << " in round " << round;
            EXPECT_EQ(names.count(name), 1u) << name << " twice in round " << round;
        }
        // What the kill cut short is either done or not done: the file tells which.
        for (const std::string& name : underWay)
            if (names.count(name)) saved.insert(name);
        underWay.clear();
        // A backup is made only by a delete: it holds at least the program deleted.
        const auto backedUp = WholeLinesOf(backup);
        ASSERT_TRUE(backedUp) << "a broken line in Custom.bak after round " << round;
        EXPECT_EQ(fs::exists(backup), !backedUp->empty()) << "round " << round;
        if (round % 20 == 19 || round == kRounds - 1) {
            EXPECT_EQ(Load(custom), *found);
            EXPECT_EQ(Load(backup), *backedUp);
        }
        if (HasFailure()) break;
    }
}

// Over generated files: after a deletion a reload holds every other program that the load before
// held, every column as it was, and the backup is the file as it was.
TEST(DeleteOverGeneratedFiles, AReloadHoldsEveryOtherProgramAsItWas) {
    TempErrorLog rig;
    test::RecordingPromptPlayer player;
    Prompts prompts{rig.folders, player, rig.log};
    ShellState paths;
    paths.CustomDbPath = JoinPath(rig.dir.Path(), "Custom.csv");
    paths.MainDbPath = rig.dir.Write("Frequencies.kfd", "");
    const std::string backupPath = JoinPath(rig.dir.Path(), "Custom.bak");
    const auto load = [&] {
        ProgramTable table;
        LoadDatabases(table, paths, {rig.screen, rig.log, prompts});
        return table.Rows;
    };
    std::mt19937 random(11);
    const auto pick = [&](std::initializer_list<const char*> from) {
        return std::string(from.begin()[random() % from.size()]);
    };
    int deletions = 0;
    for (int round = 0; round < 150; ++round) {
        std::string file;
        const int lines = 1 + static_cast<int>(random() % 8);
        for (int i = 0; i < lines; ++i) {
            switch (random() % 8) {
            case 0: break; // an empty line
            case 1: file += "  # a comment"; break;
            case 2: file += "\"No frequencies\",CUST,3,\"\",\"\",,,"; break;
            case 3: file += random() % 4 ? "\"Same\",CUST,3,\"\", \"1\",,,180" : "\"Broken\",CUST,3"; break;
            default:
                file += pick({"\"P\"", "\"Q, q\"", "R*", "\nS"}) + std::to_string(i) + "," + pick({"CUST", "CUST", "MINE"}) + "," +
                        pick({"3", "12345"}) + "," + pick({"\"d\"", "\"two\nlines\"", ""}) + "," +
                        pick({" \"1,2\"", "\"7,\"", "L650"}) + "," + pick({"", "n"}) + "," + pick({"", "s"}) + "," +
                        pick({"180", "", "60"});
            }
            file += i + 1 < lines ? pick({"\r\n", "\r\n", "\r"}) : pick({"\r\n", "\r", ""});
        }
        rig.dir.Write("Custom.csv", file);
        std::deque<ProgramRecord> programs = load();
        std::vector<std::int32_t> custom;
        for (std::size_t i = 0; i < programs.size(); ++i)
            if (programs[i].Tag() == "CUST") custom.push_back(static_cast<std::int32_t>(i + 1));
        if (custom.empty()) continue;
        const std::int32_t deleted = custom[random() % custom.size()];
        ProgramTable table;
        table.Rows = programs;
        SaveCustomDatabase(table, deleted, paths.CustomDbPath, backupPath);
        ++deletions;
        programs.erase(programs.begin() + (deleted - 1));
        const std::deque<ProgramRecord> reloaded = load();
        ASSERT_EQ(reloaded.size(), programs.size()) << file;
        for (std::size_t i = 0; i < programs.size(); ++i) EXPECT_EQ(reloaded[i].Columns, programs[i].Columns) << file;
        EXPECT_EQ(rig.dir.Read("Custom.bak"), file);
    }
    EXPECT_GT(deletions, 100);
    EXPECT_TRUE(rig.screen.systemBoxes.size() > 0) << "some files hold a line that the loader refuses";
}

} // namespace
} // namespace vx
