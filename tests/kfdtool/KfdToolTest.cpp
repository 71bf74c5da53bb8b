/*
 * Tests the kfd tool through its line splitter, its command-line program and its synthetic
 * database generator. RunTool starts the built tool at KFDTOOL_PATH as a child process and sends
 * both of its output streams to one log file. Each tool test writes input into a TempDir, runs a
 * command (encipher, decipher or synth) and checks the exit code. It then reads the output back,
 * either by decrypting it with RndCrypt or by parsing it with the program-table functions.
 */
#include "tools/kfdtool/KfdFile.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "cipher/RndCrypt.h"
#include "database/ProgramTable.h"
#include "support/TempDir.h"
#include "tools/kfdtool/SyntheticDatabase.h"

namespace vx {
namespace {

using test::TempDir;

TEST(KfdFile, SplitsOnLineFeedsWithOrWithoutCarriageReturn) {
    // Each case pairs raw file contents with the lines expected from them, with the terminators
    // removed; a final terminator adds no empty line.
    const struct {
        std::string contents;
        std::vector<std::string> lines;
    } cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\nb\n", {"a", "b"}},
        {"a\nb\r\nc", {"a", "b", "c"}},
        {"a\n\nb\r\n\r\n", {"a", "", "b", ""}},
        {"\n", {""}},
        {"a\rb\r\n", {"a\rb"}}, // a lone CR is part of the line
    };
    for (const auto& c : cases) EXPECT_EQ(kfd::SplitLines(c.contents), c.lines) << c.contents;
}

// Runs the tool with stdout and stderr in a file; returns its exit code.
int RunTool(const std::vector<std::string>& arguments, const std::string& outputPath) {
    // argv holds pointers into the caller's strings, so those strings must stay alive until
    // posix_spawn returns; the list ends with nullptr as exec requires.
    std::vector<char*> argv{const_cast<char*>(KFDTOOL_PATH)};
    for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Opens the log file as descriptor 1 in the child; the dup2 that follows copies it to
    // descriptor 2, so stdout and stderr land in one file in the order they were written.
    posix_spawn_file_actions_addopen(&actions, 1, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, KFDTOOL_PATH, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    // A child that was killed by a signal gives -1, the same result as a failed spawn.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<std::string> CrLfLines(const std::string& contents) {
    // Every line the tool writes, the last one included, must end with CRLF; empty output is also
    // accepted.
    EXPECT_TRUE(contents.empty() || contents.ends_with("\r\n"));
    return kfd::SplitLines(contents);
}

TEST(KfdTool, EnciphersLineByLineAndDeciphersBack) {
    TempDir dir;
    const std::vector<std::string> plain{"Blood Purifier,CAFL,3,Caf\xE9", "", "Zapper,XTRA,7,30000=180,", ""};
    dir.Write("plain.txt", "Blood Purifier,CAFL,3,Caf\xE9\r\n\nZapper,XTRA,7,30000=180,\n\r\n");
    const std::string log = dir.Path() + "/log.txt";

    ASSERT_EQ(RunTool({"encipher", dir.Path() + "/plain.txt", dir.Path() + "/db.kfd"}, log), 0) << dir.Read("log.txt");
    const auto lines = CrLfLines(dir.Read("db.kfd"));
    ASSERT_EQ(lines.size(), plain.size());
    RndCrypt crypt;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (plain[i].empty()) {
            EXPECT_EQ(lines[i], "") << "an empty line stays empty";
        } else {
            // Every non-empty enciphered line must carry format version 3.
            EXPECT_EQ(crypt.EncryptedLineVersion(lines[i]), 3) << lines[i];
            EXPECT_EQ(crypt.DecryptLine(lines[i]), plain[i]);
        }
    }

    ASSERT_EQ(RunTool({"decipher", dir.Path() + "/db.kfd", dir.Path() + "/back.txt"}, log), 0) << dir.Read("log.txt");
    EXPECT_EQ(CrLfLines(dir.Read("back.txt")), plain);
}

TEST(KfdTool, BadLineIsNamedAndNothingIsWritten) {
    TempDir dir;
    RndCrypt crypt;
    std::string line2 = crypt.EncryptLine("second");
    line2[10] = line2[10] == 'A' ? 'B' : 'A';
    dir.Write("db.kfd", crypt.EncryptLine("first") + "\r\n" + line2 + "\r\n" + crypt.EncryptLine("third") + "\r\n");
    const std::string log = dir.Path() + "/log.txt";

    EXPECT_EQ(RunTool({"decipher", dir.Path() + "/db.kfd", dir.Path() + "/out.txt"}, log), 1);
    EXPECT_NE(dir.Read("log.txt").find("line 2: error 2833 (&H80040B11): Encrypted line authentication failed."),
              std::string::npos)
        << dir.Read("log.txt");
    // A failed decipher creates no output file, not even a partial one.
    EXPECT_FALSE(std::filesystem::exists(dir.Path() + "/out.txt"));

    dir.Write("short.kfd", "\r\nUkMzAw==\r\n");
    EXPECT_EQ(RunTool({"decipher", dir.Path() + "/short.kfd", dir.Path() + "/out.txt"}, log), 1);
    EXPECT_NE(dir.Read("log.txt").find("line 2: error 2830 (&H80040B0E): Encrypted RC3 v3 line is too short. "
                                       "Decoded bytes=4."),
              std::string::npos)
        << dir.Read("log.txt");
}

TEST(KfdTool, RefusesWrongArgumentsAndMissingFiles) {
    TempDir dir;
    const std::string log = dir.Path() + "/log.txt";
    // Exit code 2 means wrong arguments: none at all, an unknown command, or a synth count that is
    // not a number. Exit code 3 means the input file is missing.
    EXPECT_EQ(RunTool({}, log), 2);
    EXPECT_EQ(RunTool({"scramble", "a", "b"}, log), 2);
    EXPECT_EQ(RunTool({"encipher", dir.Path() + "/missing.txt", dir.Path() + "/out.kfd"}, log), 3);
    EXPECT_EQ(RunTool({"synth", "many", dir.Path() + "/out.kfd"}, log), 2);
}

// Every line after the title is a program of the table, so a load of n programs holds n.
TEST(SyntheticDatabase, IsATitleAndProgramLinesTheSameForTheSameSeed) {
    const auto lines = kfd::SyntheticDatabase(300);
    // 300 programs plus one title line give 301 lines.
    ASSERT_EQ(lines.size(), 301u);
    EXPECT_TRUE(IsCommentLine(lines[0]));
    for (std::size_t n = 1; n < lines.size(); ++n) {
        EXPECT_FALSE(IsCommentLine(lines[n]) || IsRangeLine(lines[n])) << lines[n];
        auto fields = SplitProgramLine(lines[n]);
        ASSERT_TRUE(fields) << lines[n];
        const auto record = MakeProgramRecord(std::move(*fields));
        ASSERT_TRUE(record) << lines[n];
        EXPECT_TRUE(record->Name().ends_with(" " + std::to_string(n))) << lines[n];
    }
    // The same seed gives the same lines every time; changing the seed by one gives different
    // lines.
    EXPECT_EQ(kfd::SyntheticDatabase(300), lines);
    EXPECT_NE(kfd::SyntheticDatabase(300, kfd::kSyntheticSeed + 1), lines);
}

TEST(KfdTool, SynthWritesTheSyntheticDatabaseEnciphered) {
    TempDir dir;
    const std::string log = dir.Path() + "/log.txt";
    ASSERT_EQ(RunTool({"synth", "20", dir.Path() + "/db.kfd"}, log), 0) << dir.Read("log.txt");
    const auto lines = CrLfLines(dir.Read("db.kfd"));
    const auto plain = kfd::SyntheticDatabase(20);
    ASSERT_EQ(lines.size(), plain.size());
    RndCrypt crypt;
    // Each line deciphers to the matching line of SyntheticDatabase(20), so synth uses the default
    // seed.
    for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(crypt.DecryptLine(lines[i]), plain[i]);
}

} // namespace
} // namespace vx
