// The built bloxbull, run as the SysOp runs it: real exit codes, console and error streams.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/bulletin/bulletin_test_util.h"
#include "tests/harness/hostile_file.h"
#include "tests/harness/program_run.h"
#include "tests/harness/session_harness.h"

namespace ballotix {
namespace {

namespace fs = std::filesystem;

using test::ProgramRun;

// Runs bloxbull in the current (scratch) directory.
ProgramRun RunBloxbull(const std::string& args) {
    return test::RunProgram(BLOXBULL_BIN, args);
}

void CopyDemo(const test::ScratchDir& dir) {
    fs::copy(fs::path(SOURCE_DIR) / "demo", dir.path(), fs::copy_options::recursive);
}

std::string Expected(const std::string& name) {
    std::ifstream in(fs::path(SOURCE_DIR) / "tests/bulletin/data/demo" / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(BloxbullProgramTest, DemoDataGivesTheExpectedBulletins) {
    test::ScratchDir dir;
    CopyDemo(dir);
    const std::vector<std::string> demoFiles = test::DirectoryEntries(dir.path());
    // An old bulletin is replaced whole.
    dir.WriteRaw("BULLETIN.ANS", std::string(5000, 'x'));

    const ProgramRun run = RunBloxbull("BALLOTIX.CFG BULLETIN.TXT BULLETIN.ANS");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, test::kPlainBulletinBanner + "....Done!");
    EXPECT_EQ(dir.Read("BULLETIN.TXT"), Expected("BULLETIN.TXT"));
    EXPECT_EQ(dir.Read("BULLETIN.ANS"), Expected("BULLETIN.ANS"));

    std::vector<std::string> expectedFiles = demoFiles;
    expectedFiles.push_back("BULLETIN.ANS");
    expectedFiles.push_back("BULLETIN.TXT");
    std::sort(expectedFiles.begin(), expectedFiles.end());
    EXPECT_EQ(test::DirectoryEntries(dir.path()), expectedFiles);  // no temporary file left behind
}

TEST(BloxbullProgramTest, NonNumberInABoothFileEndsWithItsRunError) {
    test::ScratchDir dir;
    CopyDemo(dir);
    std::string rules = dir.Read("RULES.VTE");
    rules.replace(rules.find("\r\n2\r\n0\r\n"), 5, "\r\ntwo\r\n");
    dir.WriteRaw("RULES.VTE", rules);
    dir.WriteRaw("BULLETIN.TXT", "old\r\n");
    dir.WriteRaw("BULLETIN.ANS", "old colour\r\n");
    const std::vector<std::string> before = test::DirectoryEntries(dir.path());

    const ProgramRun run = RunBloxbull("BALLOTIX.CFG BULLETIN.TXT BULLETIN.ANS");
    EXPECT_EQ(run.exitCode, 106);
    // Named as it is on disk.
    EXPECT_EQ(run.err, "BLOXBULL: Error in numeric format (run-time error 106) in RULES.VTE\n");
    // The console up to the failing booth is shown before the error.
    EXPECT_EQ(run.out, test::kPlainBulletinBanner + "...");
    EXPECT_EQ(dir.Read("BULLETIN.TXT"), "old\r\n");
    EXPECT_EQ(dir.Read("BULLETIN.ANS"), "old colour\r\n");
    EXPECT_EQ(test::DirectoryEntries(dir.path()), before);
}

// The bulletins, the page and the data are written all together or not at all: an output
// that cannot be written (a FIFO, a link to a device) is found before anything is replaced,
// and named.
TEST(BloxbullProgramTest, OutputsAreWrittenAllOrNone) {
    struct Case {
        const char* what;
        const char* args;
        const char* failing;
    } cases[] = {
        {"page is a FIFO", "--html FIFO.HTM --json OUT.JSN", "FIFO.HTM"},
        {"data is a link to a device", "--html OUT.HTM --json DEV.JSN", "DEV.JSN"},
        {"colour bulletin is a FIFO, no web outputs", "", "FIFO.HTM"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::ScratchDir dir;
        CopyDemo(dir);
        ASSERT_EQ(mkfifo((dir.path() + "/FIFO.HTM").c_str(), 0644), 0);
        ASSERT_EQ(symlink("/dev/null", (dir.path() + "/DEV.JSN").c_str()), 0);
        for (const char* name : {"B.TXT", "B.ANS", "OUT.HTM", "OUT.JSN"}) {
            dir.WriteRaw(name, std::string("old ") + name);
        }
        const std::vector<std::string> before = test::DirectoryEntries(dir.path());
        const std::string ansi = std::string(c.args).empty() ? "FIFO.HTM" : "B.ANS";
        const ProgramRun run = RunBloxbull("BALLOTIX.CFG B.TXT " + ansi + " " + c.args);
        EXPECT_EQ(run.exitCode, 5);
        EXPECT_EQ(run.err, std::string("BLOXBULL: File access denied (run-time error 5) in ") +
                               c.failing + "\n" + dir.path() + "/" + c.failing +
                               ": not a regular file\n");
        for (const char* name : {"B.TXT", "B.ANS", "OUT.HTM", "OUT.JSN"}) {
            EXPECT_EQ(dir.Read(name), std::string("old ") + name);
        }
        EXPECT_EQ(test::DirectoryEntries(dir.path()), before);  // no temporary file either
    }
}

// The door counts in 32 bits: a booth with 32,768 votes or more is shown like any other, and
// stops neither its own bulletin lines nor those of the other booths.
TEST(BloxbullProgramTest, CountsOf32768AndMoreAreShown) {
    test::ScratchDir dir;
    CopyDemo(dir);
    dir.WriteLines("votes/big.vte", {"Big", "ME", "1-02-27", "no", "no", "100000", "0", "Which?",
                                     "2", "66667", "Most", "33333", "Some"});
    dir.WriteLines("B.CFG", {"2", "1", "100", "votes\\", "", "", "", "0", "1", "BIG", "Big"});
    const ProgramRun run = RunBloxbull("B.CFG B.TXT B.ANS");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const std::string ascii = dir.Read("B.TXT");
    EXPECT_NE(ascii.find("Number of Votes: 100000   Booth 1 Created by ME"), std::string::npos)
        << ascii;
    EXPECT_NE(ascii.find(std::string(28, ' ') + "Most66667    66.67%  \xB1\xB1"), std::string::npos)
        << ascii;
    EXPECT_NE(ascii.find(std::string(28, ' ') + "Some33333    33.33%  \xB1\xB1"), std::string::npos)
        << ascii;

    // A count beyond 32 bits is a damaged file, named as it is on disk.
    dir.WriteLines("votes/big.vte", {"Big", "ME", "1-02-27", "no", "no", "2147483648"});
    const ProgramRun damaged = RunBloxbull("B.CFG B.TXT B.ANS");
    EXPECT_EQ(damaged.exitCode, 106);
    EXPECT_EQ(damaged.err,
              "BLOXBULL: Error in numeric format (run-time error 106) in votes/big.vte\n");
}

// Cron and scripts see the failure in the exit code; the console, a file here, holds no
// colour escapes.
TEST(BloxbullProgramTest, MissingInputEndsWithExitOneAndPlainUsage) {
    struct Case {
        std::string args;
        std::string message;
    } cases[] = {
        {"", "Error, Config file missing or invalid."},
        {"BALLOTIX.CFG", "Error, Specify an ascii bulletin file."},
        {"BALLOTIX.CFG BULLETIN.TXT", "Error, Specify an ansi bulletin file."},
        {"NOPE.CFG BULLETIN.TXT BULLETIN.ANS", "Error, Config file does not exist!"},
    };
    for (const Case& c : cases) {
        test::ScratchDir dir;
        CopyDemo(dir);
        const std::vector<std::string> before = test::DirectoryEntries(dir.path());
        const ProgramRun run = RunBloxbull(c.args);
        EXPECT_EQ(run.exitCode, 1) << c.args;
        EXPECT_EQ(run.err, "") << c.args;
        EXPECT_NE(run.out.find(c.message + "\n\nSyntax: "), std::string::npos) << c.args;
        EXPECT_EQ(run.out.find('\x1b'), std::string::npos) << c.args;
        EXPECT_EQ(test::DirectoryEntries(dir.path()), before) << c.args;
    }
}

// A FIFO, a directory or a link to a device in the place of a booth file or the configuration
// is a file that does not exist, answered at once; a file larger than its kind can be is
// damaged and ends the run with error 100. Nothing is read whole, nothing waits.
TEST(BloxbullProgramTest, FilesThatAreNoFilesAreNotWaitedOn) {
    using H = test::HostileFile;
    struct Case {
        const char* file;
        H hostile;
        const char* shown;  // on the console, or in the error report for a damaged file
    } cases[] = {
        {"SEASONS.VTE", H::kFifo, "Error, Booth 1 vote file does not exist!"},
        {"SEASONS.VTE", H::kDirectory, "Error, Booth 1 vote file does not exist!"},
        {"SEASONS.VTE", H::kLinkToDevZero, "Error, Booth 1 vote file does not exist!"},
        {"SEASONS.VTE", H::kHuge, "(run-time error 100) in SEASONS.VTE"},
        {"BALLOTIX.CFG", H::kFifo, "Error, Config file does not exist!"},
        {"BALLOTIX.CFG", H::kLinkToDevZero, "Error, Config file does not exist!"},
        {"BALLOTIX.CFG", H::kHuge, "(run-time error 100) in BALLOTIX.CFG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + std::to_string(static_cast<int>(c.hostile)));
        test::ScratchDir dir;
        CopyDemo(dir);
        ASSERT_TRUE(test::MakeHostileFile(dir.path() + "/" + c.file, c.hostile, "2\r\n"));
        const ProgramRun run = RunBloxbull("BALLOTIX.CFG BULLETIN.TXT BULLETIN.ANS");
        EXPECT_NE((run.out + run.err).find(c.shown), std::string::npos) << run.out << run.err;
        if (c.hostile == H::kHuge) {
            EXPECT_EQ(run.exitCode, 100);
        }
    }
}

}  // namespace
}  // namespace ballotix
