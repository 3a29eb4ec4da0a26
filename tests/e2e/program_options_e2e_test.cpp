// The built programs asked for their usage or version, as a user or a packager does: the
// answer on standard output, exit 0, and no session, file or terminal change before it.

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "tests/harness/program_run.h"
#include "tests/harness/session_harness.h"

namespace ballotix {
namespace {

namespace fs = std::filesystem;
using test::ProgramRun;
using test::RunProgram;

struct OptionCase {
    const char* name;
    const char* program;
    const char* args;
    int exitCode;
    const char* outStart;  // what standard output begins with
    const char* errStart;  // what standard error begins with
};

// The case's name, so that ctest names stay the same from build to build.
void PrintTo(const OptionCase& c, std::ostream* os) {
    *os << c.name;
}

class ProgramOptionsE2E : public ::testing::TestWithParam<OptionCase> {};

TEST_P(ProgramOptionsE2E, AnswersBeforeAnythingElse) {
    const OptionCase& c = GetParam();
    test::ScratchDir dir;
    // A configuration named like the option: it must never be taken as one.
    dir.WriteLines("--NODE1.CFG", {"6"});
    const ProgramRun run = RunProgram(c.program, c.args);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_TRUE(run.out.starts_with(c.outStart)) << run.out;
    EXPECT_TRUE(run.err.starts_with(c.errStart)) << run.err;
    if (*c.errStart == '\0') {
        EXPECT_EQ(run.err, "");
    }
    // No session ran: nothing logged, no bulletin written.
    std::vector<std::string> entries;
    for (const auto& e : fs::directory_iterator(dir.path())) {
        entries.push_back(e.path().filename().string());
    }
    EXPECT_EQ(entries, std::vector<std::string>{"--NODE1.CFG"});
}

const std::string kDoorVersion = std::string("ballotix ") + BALLOTIX_VERSION + "\n";
const std::string kBulletinVersion = std::string("bloxbull ") + BALLOTIX_VERSION + "\n";
const std::string kSetupVersion = std::string("bxsetup ") + BALLOTIX_VERSION + "\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, ProgramOptionsE2E,
    ::testing::Values(
        OptionCase{"DoorHelp", BALLOTIX_BIN, "--help", 0, "Usage: ballotix [switch ...]", ""},
        OptionCase{"DoorHelpAmongSwitches", BALLOTIX_BIN, "/T /L --help", 0, "Usage: ballotix", ""},
        // What a newcomer types first: the same usage, never "Can't find BALLOTIX.CFG".
        OptionCase{"DoorShortHelp", BALLOTIX_BIN, "-h", 0, "Usage: ballotix [switch ...]", ""},
        OptionCase{"DoorQuestionHelp", BALLOTIX_BIN, "'-?'", 0, "Usage: ballotix [switch ...]", ""},
        OptionCase{"DoorVersion", BALLOTIX_BIN, "--version", 0, kDoorVersion.c_str(), ""},
        OptionCase{"DoorUnknownOption", BALLOTIX_BIN, "--NODE1.CFG /T", 1, "",
                   "ballotix: unknown option '--NODE1.CFG'"},
        OptionCase{"BulletinHelp", BLOXBULL_BIN, "--help", 0, "Usage: bloxbull CONFIGFILE", ""},
        OptionCase{"BulletinVersion", BLOXBULL_BIN, "A.CFG B.TXT --version", 0,
                   kBulletinVersion.c_str(), ""},
        OptionCase{"BulletinUnknownOption", BLOXBULL_BIN, "--NODE1.CFG B.TXT B.ANS", 1, "",
                   "bloxbull: unknown option '--NODE1.CFG'"},
        // Without a terminal too: the answer comes before the screen is needed.
        OptionCase{"SetupHelp", BXSETUP_BIN, "--help", 0, "Usage: bxsetup [configfile]", ""},
        OptionCase{"SetupVersion", BXSETUP_BIN, "X.CFG --version", 0, kSetupVersion.c_str(), ""},
        OptionCase{"SetupUnknownOption", BXSETUP_BIN, "--NODE1.CFG", 1, "",
                   "bxsetup: unknown option '--NODE1.CFG'"}),
    [](const ::testing::TestParamInfo<OptionCase>& info) { return std::string(info.param.name); });

TEST(ProgramOptionsE2E, VersionIsTheWholeLine) {
    test::ScratchDir dir;
    EXPECT_EQ(RunProgram(BALLOTIX_BIN, "--version").out, kDoorVersion);
    EXPECT_EQ(RunProgram(BLOXBULL_BIN, "--version").out, kBulletinVersion);
    EXPECT_EQ(RunProgram(BXSETUP_BIN, "--version").out, kSetupVersion);
}

// "-h" and "-?" give the usage "--help" gives, byte for byte.
TEST(ProgramOptionsE2E, DoorShortHelpIsTheLongHelp) {
    test::ScratchDir dir;
    const ProgramRun help = RunProgram(BALLOTIX_BIN, "--help");
    for (const char* args : {"-h", "'-?'", "/T -h"}) {
        const ProgramRun run = RunProgram(BALLOTIX_BIN, args);
        EXPECT_EQ(run.exitCode, 0) << args;
        EXPECT_EQ(run.out, help.out) << args;
        EXPECT_EQ(run.err, "") << args;
    }
}

}  // namespace
}  // namespace ballotix
