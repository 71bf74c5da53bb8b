#include "database/DatabaseLoader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "database/LineFile.h"
#include "shell/Paths.h"
#include "shell/Prompts.h"
#include "support/EncipheredLines.h"
#include "support/ErrorCapture.h"
#include "support/OrdinaryUser.h"
#include "support/Recorders.h"
#include "support/TempErrorLog.h"

namespace vx {
namespace {

using test::EncipheredFile;

// A screen that also keeps every text of the program counter, Splash's second line.
class CountingScreen : public test::ScriptedScreen {
public:
    void SetStatusLine(StatusWindow w, int line, const std::string& text) override {
        ScriptedScreen::SetStatusLine(w, line, text);
        if (w == StatusWindow::Splash && line == 1) counts.push_back(text);
        if (onStatusLine) onStatusLine(line, text);
    }
    std::vector<std::string> counts;
    std::function<void(int, const std::string&)> onStatusLine;
};

class DatabaseLoaderTest : public ::testing::Test {
protected:
    DatabaseLoaderTest() {
        paths.folders = env.folders;
        paths.CustomDbPath = JoinPath(env.dir.Path(), "Custom.csv");
        paths.MainDbPath = JoinPath(env.dir.Path(), "Frequencies.kfd");
        paths.DnaDbPath = JoinPath(env.dir.Path(), "DNA_Frequencies.kfd");
        paths.DnaNhDbPath = JoinPath(env.dir.Path(), "DNA_Frequencies_NH.kfd");
        paths.MwDbPath = JoinPath(env.dir.Path(), "MW_Frequencies.kfd");
        env.dir.Write("SystemSounds/DatabaseError.mp3", "mp3");
    }

    void Load() { LoadDatabases(programs, paths, {screen, log, prompts}); }

    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (int p = 1; p <= programs.ProgramCount(); ++p) names.push_back(programs.Program(p).Name());
        return names;
    }

    // Program lines whose names are prefix 1 .. prefix n.
    static std::vector<std::string> ProgramLines(const std::string& prefix, int n) {
        std::vector<std::string> lines;
        for (int i = 1; i <= n; ++i) lines.push_back(prefix + std::to_string(i) + ",XTRA,3,d,100,n,s,180");
        return lines;
    }

    // Custom.csv, the main and the human DNA database with one program each, but the one named,
    // which make puts in its place; an empty error log. The names of the programs to be read.
    std::vector<std::string> WriteThreeDatabasesBut(const std::string& name,
                                                    const std::function<void(const std::string&)>& make) {
        const struct {
            std::string name, bytes, program;
        } files[] = {
            {"Custom.csv", "C1,CUST,3,d,1,,,\r\n", "C1"},
            {"Frequencies.kfd", EncipheredFile({"M1,CAFL,3,d,1,,,"}), "M1"},
            {"DNA_Frequencies.kfd", EncipheredFile({"D1,DNA,3,d,1,,,"}), "D1"},
        };
        std::vector<std::string> expected;
        for (const auto& file : files) {
            const std::string path = JoinPath(env.dir.Path(), file.name);
            std::filesystem::remove_all(path);
            if (file.name == name) {
                make(path);
            } else {
                env.dir.Write(file.name, file.bytes);
                expected.push_back(file.program);
            }
        }
        std::filesystem::remove(JoinPath(env.folders.DataDir, "Error.log"));
        return expected;
    }

    test::TempErrorLog env;
    CountingScreen screen;
    ErrorLog log{env.folders, env.clock, screen};
    test::RecordingPromptPlayer player;
    Prompts prompts{env.folders, player, log};
    ShellState paths;
    ProgramTable programs;
};

TEST_F(DatabaseLoaderTest, ReadsCustomProgramsFirstThenTheDatabasesInOrder) {
    env.dir.Write("Custom.csv", "  # custom title\r\n"
                                "\r\n"
                                "\"My*s\",CUST,120000,\"desc\", \"1,2,3,,\",\"\",\"\",\"60\"\r\n"
                                "Span,CUST,5,for 2-3 days,7,,,\r\n");
    env.dir.Write("Frequencies.kfd", EncipheredFile({"# Main database title", "", "Main1,CAFL,3,d,100,n,s,",
                                                     "Skipped,CAFL,3,lasts 2-3 days,100,n,s,",
                                                     "Main2,RRM,3,d,\"\",n,s,", "Main3,PROV,3,d,20,,,"}));
    env.dir.Write("DNA_Frequencies.kfd", EncipheredFile({"# DNA", "Dna1,DNAE,3,lasts 2-3 days,M100,,,"}));
    env.dir.Write("DNA_Frequencies_NH.kfd", EncipheredFile({"NH1,DNA,3,d,B12,,,"}));
    env.dir.Write("MW_Frequencies.kfd", EncipheredFile({"Mw1,MWE,3,d,M3000,,,"}));
    // an old table is thrown away
    programs.Add(*MakeProgramRecord({"Old", "CUST", "1", "", "1", "", "", ""}));

    Load();

    EXPECT_EQ(Names(), (std::vector<std::string>{"My's", "Span", "Main1", "Main3", "Dna1", "NH1", "Mw1"}));
    EXPECT_EQ(programs.Program(1).Columns,
              (std::array<std::string, 8>{"My's", "CUST", "1200", "desc", " 1,2,3", "", "", "60"}));
    EXPECT_EQ(programs.Program(5).Description(), "lasts 2-3 days");
    EXPECT_EQ(screen.statusLog,
              (std::vector<std::string>{"Loading Databases", "", "Reading Custom Database", "0",
                                        "Reading Main Database", "Reading Human DNA Database",
                                        "Reading Non-Human DNA Database", "Reading MW Database"}));
    EXPECT_FALSE(screen.shown[StatusWindow::Splash]);
    EXPECT_TRUE(screen.systemBoxes.empty());
    EXPECT_TRUE(env.Lines().empty());
}

TEST_F(DatabaseLoaderTest, MissingFilesAreSkippedAndAMissingMainDatabaseIsLogged) {
    env.dir.Write("MW_Frequencies.kfd", EncipheredFile({"Mw1,MWE,3,d,M3000,,,"}));
    Load();
    EXPECT_EQ(Names(), std::vector<std::string>{"Mw1"});
    const auto lines = env.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].rfind("Error in " + paths.MainDbPath + " not found.  , ", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind("Error in Searching for " + paths.MainDbPath + "  , ", 0), 0u) << lines[1];
    EXPECT_TRUE(screen.systemBoxes.empty());
    EXPECT_EQ(screen.statusLog,
              (std::vector<std::string>{"Loading Databases", "", "Reading Main Database", "Reading MW Database", "0"}));
}

TEST_F(DatabaseLoaderTest, AFolderWithAnAccentIsNamedRightInTheLogAndTheMessage) {
    paths.CustomDbPath = env.dir.Write("Base \xC3\xA9/Custom.csv", "Bad,CUST,3,d,100,n,s\r\n"); // read by its own bytes
    paths.MainDbPath = JoinPath(env.dir.Path(), "Base \xC3\xA9/Frequencies.kfd");
    Load();

    const std::string folder = env.dir.Path() + "/Base \xE9/";
    const std::string text = folder + "Custom.csv has error on line 1 : Bad,CUST,3,d,100,n,s";
    ASSERT_EQ(screen.systemBoxes.size(), 1u);
    EXPECT_EQ(screen.systemBoxes[0].text, text);
    const auto lines = env.Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].rfind("Error in " + folder + "Frequencies.kfd not found.  , ", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind("Error in Searching for " + folder + "Frequencies.kfd  , ", 0), 0u) << lines[1];
    EXPECT_EQ(lines[2].rfind("Error in " + text + ". Aborting.  , ", 0), 0u) << lines[2];
}

TEST_F(DatabaseLoaderTest, AFormatErrorEndsItsFileWithLogPromptAndMessageAndTheNextFileIsRead) {
    std::vector<std::string> custom = ProgramLines("C", 3);
    custom.insert(custom.begin(), {"# title", ""});
    while (custom.size() < 11) custom.push_back("# filler");
    custom.push_back("Bad,CUST,3,d,100,n,s");  // line 12: 6 separating commas
    custom.push_back("Never,CUST,3,d,100,n,s,");
    std::string bytes;
    for (const auto& line : custom) bytes += line + "\r\n";
    env.dir.Write("Custom.csv", bytes);
    // In an enciphered file the message shows the deciphered line.
    env.dir.Write("Frequencies.kfd",
                  EncipheredFile({"M1,CAFL,3,d,100,n,s,", "\x93" "a,b\x94,CAFL,3,d,100,n,s,", "M2,CAFL,3,d,1,,,"}));
    env.dir.Write("DNA_Frequencies.kfd", EncipheredFile({"D1,DNA,3,d,1,,,"}));

    Load();

    EXPECT_EQ(Names(), (std::vector<std::string>{"C1", "C2", "C3", "M1", "D1"}));
    const std::string customText = paths.CustomDbPath + " has error on line 12 : Bad,CUST,3,d,100,n,s";
    const std::string mainText = paths.MainDbPath + " has error on line 2 : \x93" "a,b\x94,CAFL,3,d,100,n,s,";
    ASSERT_EQ(screen.systemBoxes.size(), 2u);
    EXPECT_EQ(screen.systemBoxes[0].title, "Error in Database");
    EXPECT_EQ(screen.systemBoxes[0].text, customText);
    EXPECT_EQ(screen.systemBoxes[1].text, mainText);
    const auto lines = env.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].rfind("Error in " + customText + ". Aborting.  , ", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind("Error in " + mainText + ". Aborting.  , ", 0), 0u) << lines[1];
    const std::string prompt = JoinPath(env.folders.SoundsDir, "DatabaseError.mp3");
    EXPECT_EQ(player.started, (std::vector<std::string>{prompt, prompt}));
    EXPECT_FALSE(screen.shown[StatusWindow::Splash]);
}

// A refused line of any length shows and logs at most its first 300 characters, then "...".
TEST_F(DatabaseLoaderTest, AHugeRefusedLineIsShownCut) {
    const std::string head = "Bad,CUST,3,d," + std::string(287, 'x'); // 300 characters
    const struct {
        std::string line, shown;
    } cases[] = {
        {head, head},
        {head + "y", head + "..."},
        {head + std::string(10'000'000, 'y'), head + "..."},
    };
    for (const auto& c : cases) {
        screen.systemBoxes.clear();
        std::filesystem::remove(JoinPath(env.folders.DataDir, "Error.log"));
        env.dir.Write("Custom.csv", "\"Good\",CUST,3,\"d\", \"1\",,,180\r\n" + c.line + "\r\n");
        Load();
        const std::string text = paths.CustomDbPath + " has error on line 2 : " + c.shown;
        ASSERT_EQ(screen.systemBoxes.size(), 1u);
        EXPECT_EQ(screen.systemBoxes[0].text, text);
        const auto lines = env.Lines();
        ASSERT_EQ(lines.size(), 3u); // and the two notes of the missing main database
        EXPECT_EQ(lines[2].rfind("Error in " + text + ". Aborting.  , ", 0), 0u) << lines[2].substr(0, 400);
        EXPECT_LT(lines[2].size(), 500u);
    }
}

TEST_F(DatabaseLoaderTest, TheWindowStaysHiddenAfterAFormatErrorWhileTheRestIsRead) {
    env.dir.Write("Custom.csv", "Bad line\r\n");
    env.dir.Write("Frequencies.kfd", EncipheredFile({"M1,CAFL,3,d,100,n,s,"}));
    bool shownDuringMain = true;
    screen.onStatusLine = [&](int line, const std::string& text) {
        if (line == 0 && text == "Reading Main Database") shownDuringMain = screen.shown[StatusWindow::Splash];
    };
    Load();
    EXPECT_FALSE(shownDuringMain);
    EXPECT_EQ(Names(), std::vector<std::string>{"M1"});
}

// The screen stays quiet, as the next database may well be sound; the log names file, line and error.
TEST_F(DatabaseLoaderTest, ALineThatCannotBeDecipheredEndsItsDatabaseWithALogLineOnly) {
    std::string main = EncipheredFile({"M1,CAFL,3,d,100,n,s,"});
    std::string bad = test::BuildCrypt().EncryptDecrypt("M2,CAFL,3,d,100,n,s,", true);
    bad[bad.size() / 2] = bad[bad.size() / 2] == 'A' ? 'B' : 'A'; // the tag no longer fits
    main += "\r\n" + bad + "\r\n" + EncipheredFile({"M3,CAFL,3,d,100,n,s,"});
    env.dir.Write("Frequencies.kfd", main);
    env.dir.Write("DNA_Frequencies.kfd", "not a cipher line\r\n");
    env.dir.Write("MW_Frequencies.kfd", EncipheredFile({"Mw1,MWE,3,d,M3000,,,"}));
    Load();
    EXPECT_EQ(Names(), (std::vector<std::string>{"M1", "Mw1"}));
    EXPECT_TRUE(screen.systemBoxes.empty());
    EXPECT_FALSE(screen.shown[StatusWindow::Splash]);
    const struct {
        std::string path, line;
        long number;
    } damaged[] = {{paths.MainDbPath, bad, 3}, {paths.DnaDbPath, "not a cipher line", 1}};
    const auto lines = env.Lines();
    ASSERT_EQ(lines.size(), std::size(damaged));
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const auto error = test::CaptureError([&] { test::BuildCrypt().EncryptDecrypt(damaged[k].line, false); });
        ASSERT_TRUE(error);
        const std::string expected = "Error in " + damaged[k].path + " has error on line " +
                                     std::to_string(damaged[k].number) + "  " + error->Source() + ", " +
                                     error->Description() + "  ";
        EXPECT_EQ(lines[k].rfind(expected, 0), 0u) << lines[k];
    }
}

// A line longer than any program line (a file of one endless line) is a format error, shown cut,
// and the next database is read. A long program line short of that bound is read.
TEST_F(DatabaseLoaderTest, ALineLongerThanAnyProgramIsAFormatError) {
    const std::string longDescription(600'000, 'd');
    env.dir.Write("Frequencies.kfd", EncipheredFile({"M1,CAFL,3," + longDescription + ",100,n,s,"}) +
                                         std::string(2 * LineFile::kLongestLine, 'A'));
    env.dir.Write("DNA_Frequencies.kfd", EncipheredFile({"D1,DNA,3,d,1,,,"}));
    Load();
    EXPECT_EQ(Names(), (std::vector<std::string>{"M1", "D1"}));
    EXPECT_EQ(programs.Program(1).Description(), longDescription);
    const std::string text = paths.MainDbPath + " has error on line 2 : " + std::string(300, 'A') + "...";
    ASSERT_EQ(screen.systemBoxes.size(), 1u);
    EXPECT_EQ(screen.systemBoxes[0].text, text);
    EXPECT_EQ(screen.systemBoxes[0].title, "Error in Database");
    const auto lines = env.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("Error in " + text + ". Aborting.  , ", 0), 0u) << lines[0].substr(0, 400);
    EXPECT_EQ(player.started, std::vector<std::string>{JoinPath(env.folders.SoundsDir, "DatabaseError.mp3")});
}

// A folder, a device, a FIFO or a link loop where a database belongs is never read (a FIFO would
// hold the load for good, a device give endless lines): it is skipped with a log line that says
// why, and the others are read. If a FIFO were opened, the alarm would end the test.
TEST_F(DatabaseLoaderTest, APathThatIsNoFileIsSkippedWithALogLine) {
    const std::string here = env.dir.Path();
    const std::string noFile = " is not a regular file";
    const struct {
        std::string name;
        std::function<void(const std::string&)> make;
        std::string reason; // after the path
    } cases[] = {
        {"Frequencies.kfd", [](const std::string& p) { std::filesystem::create_directory(p); }, noFile},
        {"Frequencies.kfd", [](const std::string& p) { std::filesystem::create_symlink("/dev/null", p); }, noFile},
        {"DNA_Frequencies.kfd", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, noFile},
        {"Custom.csv", [](const std::string& p) { std::filesystem::create_directory(p); }, noFile},
        {"DNA_Frequencies.kfd", [](const std::string& p) { std::filesystem::create_symlink(p, p); },
         " (Too many levels of symbolic links)"},
    };
    ::alarm(10);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name + c.reason);
        const std::vector<std::string> expected = WriteThreeDatabasesBut(c.name, c.make);
        Load();
        EXPECT_EQ(Names(), expected);
        EXPECT_TRUE(screen.systemBoxes.empty());
        const std::string path = JoinPath(here, c.name);
        const auto lines = env.Lines();
        // A main database that is no file is not found, as before: its two notes come first.
        ASSERT_EQ(lines.size(), path == paths.MainDbPath ? 3u : 1u);
        EXPECT_EQ(lines.back().rfind("Error in " + path + "  LineFile, Path/File access error: " + path + c.reason + "  ",
                                     0),
                  0u)
            << lines.back();
    }
    ::alarm(0);
}

// A database that is there but may not be read is not passed over in silence: its log line says
// why, and the others are read.
TEST_F(DatabaseLoaderTest, ADatabaseTheUserMayNotReadIsLoggedWithTheReasonAsOrdinaryUser) {
    VX_SKIP_UNDER_ROOT();
    for (const char* refused : {"Custom.csv", "Frequencies.kfd", "DNA_Frequencies.kfd"}) {
        SCOPED_TRACE(refused);
        const std::vector<std::string> expected = WriteThreeDatabasesBut(refused, [&](const std::string& p) {
            env.dir.Write(refused, "C9,CUST,3,d,1,,,\r\n");
            std::filesystem::permissions(p, std::filesystem::perms::none);
        });
        Load();
        EXPECT_EQ(Names(), expected);
        EXPECT_TRUE(screen.systemBoxes.empty());
        const std::string path = JoinPath(env.dir.Path(), refused);
        const auto lines = env.Lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].rfind("Error in " + path + "  LineFile, Permission denied: " + path + "  ", 0), 0u)
            << lines[0];
    }
}

TEST_F(DatabaseLoaderTest, ExitInTheReplySlotStopsBeforeTheNextEncipheredLine) {
    env.dir.Write("Custom.csv", "C1,CUST,3,d,1,,,\r\nC2,CUST,3,d,1,,,\r\n");
    env.dir.Write("Frequencies.kfd", EncipheredFile({"M1,CAFL,3,d,100,n,s,"}));
    env.dir.Write("MW_Frequencies.kfd", EncipheredFile({"Mw1,MWE,3,d,M3000,,,"}));
    // left over from an earlier click: Custom.csv does not look at it
    screen.SetReplySlot(StatusWindow::Splash, "Exit");
    Load();
    EXPECT_EQ(Names(), (std::vector<std::string>{"C1", "C2"}));
    EXPECT_EQ(screen.ReplySlot(StatusWindow::Splash), "");
    EXPECT_FALSE(screen.shown[StatusWindow::Splash]);

    // a click while the third line of the main database is read: that line is still stored
    env.dir.Write("Frequencies.kfd", EncipheredFile(ProgramLines("M", 5)));
    screen.onDoEvents = [&] {
        if (programs.ProgramCount() == 4) screen.SetReplySlot(StatusWindow::Splash, "Exit");
    };
    Load();
    EXPECT_EQ(Names(), (std::vector<std::string>{"C1", "C2", "M1", "M2", "M3"}));
    EXPECT_EQ(screen.ReplySlot(StatusWindow::Splash), "");
}

TEST_F(DatabaseLoaderTest, TheCounterChangesEveryHundredPrograms) {
    std::vector<std::string> custom = ProgramLines("C", 250);
    std::string bytes;
    for (const auto& line : custom) bytes += line + "\r\n";
    env.dir.Write("Custom.csv", bytes);
    std::vector<std::string> main = ProgramLines("M", 150);
    main.insert(main.begin() + 50, "Empty,CAFL,3,d,,n,s,"); // not counted: the next line shows 300 again
    env.dir.Write("Frequencies.kfd", EncipheredFile(main));
    std::size_t countsBeforeMain = 0;
    int programsAtThree = -1;
    screen.onStatusLine = [&](int line, const std::string& text) {
        if (line == 0 && text == "Reading Main Database") countsBeforeMain = screen.counts.size();
        if (line == 1 && text == "300") programsAtThree = programs.ProgramCount();
    };
    Load();
    ASSERT_EQ(programs.ProgramCount(), 400);
    EXPECT_EQ(std::vector<std::string>(screen.counts.begin(), screen.counts.begin() + countsBeforeMain),
              (std::vector<std::string>{"", "0", "100", "200"}));
    EXPECT_EQ(std::vector<std::string>(screen.counts.begin() + countsBeforeMain, screen.counts.end()),
              (std::vector<std::string>{"300", "300"}));
    EXPECT_EQ(programsAtThree, 300);
}

// A refresh asked for in any of a load's turns (a program saved meanwhile) neither fills the table
// twice nor is lost: the load starts over once the one under way returns, and reads the new line.
TEST_F(DatabaseLoaderTest, ARefreshDuringALoadRunsWhenTheLoadReturns) {
    const std::string before = "C1,CUST,3,d,1,,,\r\n";
    env.dir.Write("Custom.csv", before);
    env.dir.Write("Frequencies.kfd", EncipheredFile(ProgramLines("M", 3)));
    env.dir.Write("MW_Frequencies.kfd", EncipheredFile({"Mw1,MWE,3,d,M3000,,,"}));
    const std::vector<std::string> all{"C1", "C2", "M1", "M2", "M3", "Mw1"};
    const int start = screen.turns;
    Load();
    const int turnsOfALoad = screen.turns - start;
    for (const bool stopped : {false, true}) { // also when the operator stops the load under way
        for (int turn = 1; turn <= turnsOfALoad; ++turn) {
            SCOPED_TRACE(std::to_string(turn) + (stopped ? " stopped" : ""));
            env.dir.Write("Custom.csv", before);
            screen.AtTurn(turn, [&] {
                env.dir.Write("Custom.csv", before + "C2,CUST,3,d,2,,,\r\n");
                if (stopped) screen.SetReplySlot(StatusWindow::Splash, "Exit");
                Load();
                EXPECT_TRUE(programs.Loading);
            });
            Load();
            const std::vector<std::string> names = Names();
            if (stopped) { // a stop left for the load that starts over ends it, but not before Custom.csv
                ASSERT_GE(names.size(), 2u);
                EXPECT_TRUE(std::equal(names.begin(), names.end(), all.begin()));
            } else {
                EXPECT_EQ(names, all);
            }
            EXPECT_FALSE(programs.Loading);
            EXPECT_FALSE(screen.shown[StatusWindow::Splash]);
            EXPECT_EQ(screen.ReplySlot(StatusWindow::Splash), "");
        }
    }
}

TEST_F(DatabaseLoaderTest, EmptyFilesAddNothing) {
    env.dir.Write("Custom.csv", "");
    env.dir.Write("Frequencies.kfd", "");
    env.dir.Write("DNA_Frequencies.kfd", "\r\n\r\n");
    Load();
    EXPECT_EQ(programs.ProgramCount(), 0);
    EXPECT_TRUE(screen.systemBoxes.empty());
    EXPECT_TRUE(env.Lines().empty());
}

// Files of many lines are deciphered ahead in batches; what the load keeps and says stays that of
// a line-by-line reading: a format error names its line, an undecipherable line ends its file
// quietly, and a click on the logo stops the load at the line where it was made.
TEST_F(DatabaseLoaderTest, LargeFilesEndAtTheRightLineAndAStopEndsTheLoad) {
    std::vector<std::string> main, expected;
    for (int n = 1; n <= 1000; ++n) {
        const std::string name = "M" + std::to_string(n);
        main.push_back(n % 37 == 0 ? "" : n % 41 == 0 ? "# " + name : n == 778 ? "Bad,line" : name + ",CAFL,3,d,1,,,");
        if (n < 778 && n % 37 != 0 && n % 41 != 0) expected.push_back(name);
    }
    env.dir.Write("Frequencies.kfd", EncipheredFile(main));
    std::string dna = EncipheredFile(ProgramLines("D", 499));
    std::string bad = test::BuildCrypt().EncryptDecrypt("D500,DNA,3,d,1,,,", true);
    bad[bad.size() / 2] = bad[bad.size() / 2] == 'A' ? 'B' : 'A';
    env.dir.Write("DNA_Frequencies.kfd", dna + bad + "\r\n" + EncipheredFile(ProgramLines("E", 300)));
    env.dir.Write("MW_Frequencies.kfd", EncipheredFile({"Mw1,MWE,3,d,M3000,,,"}));
    for (const std::string& name : ProgramLines("D", 499)) expected.push_back(name.substr(0, name.find(',')));
    expected.push_back("Mw1");

    Load();
    EXPECT_EQ(Names(), expected);
    ASSERT_EQ(screen.systemBoxes.size(), 1u);
    EXPECT_EQ(screen.systemBoxes[0].text, paths.MainDbPath + " has error on line 778 : Bad,line");
    const auto lines = env.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].rfind("Error in " + paths.DnaDbPath + " has error on line 500  ", 0), 0u) << lines[1];

    // a click while the 701st program of the main database is read: that program is still stored
    env.dir.Write("Frequencies.kfd", EncipheredFile(ProgramLines("M", 1000)));
    screen.onDoEvents = [&] {
        if (programs.ProgramCount() == 700) screen.SetReplySlot(StatusWindow::Splash, "Exit");
    };
    Load();
    ASSERT_EQ(programs.ProgramCount(), 701);
    EXPECT_EQ(programs.Program(701).Name(), "M701");
    EXPECT_EQ(screen.ReplySlot(StatusWindow::Splash), "");
    EXPECT_FALSE(screen.shown[StatusWindow::Splash]);
}

} // namespace
} // namespace vx
