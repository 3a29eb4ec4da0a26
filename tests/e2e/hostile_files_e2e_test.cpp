// The built door facing files that are no files: a FIFO, a directory, a link to /dev/zero and
// a huge (sparse) file in the place of a booth file, a voter file and the drop file. Each is
// answered with the error of a missing or damaged file of its kind, at once: nothing blocks,
// nothing is read whole, and the caller who hangs up afterwards ends the session.
#include <sys/resource.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/harness/caller_end.h"
#include "tests/harness/door_test_util.h"
#include "tests/harness/hostile_file.h"
#include "tests/harness/pty_runner.h"
#include "tests/harness/session_harness.h"

namespace ballotix {
namespace {

using test::CallerEnd;
using test::CallerEndKind;
using test::PtyRunner;
using test::PtyScreenText;
using test::ScratchDir;

// Keeps the door's own waits from turning into a hung test; never a measure of speed.
constexpr int kPatienceMs = 30000;
// A door that read the huge file, or /dev/zero, would hold hundreds of megabytes.
constexpr long kMaxResidentKb = 150 * 1024;
using Hostile = test::HostileFile;
enum class Place { kBoothFile, kVoterFile, kDropFile };

struct HostileCase {
    const char* name;
    Hostile hostile;
    Place place;
    int exitCode;        // after the answer (0: the session goes on until the hang-up)
    const char* answer;  // what the door says
    const char* detail;  // the report's line of what failed and why ("" when none)
};

void PrintTo(const HostileCase& c, std::ostream* os) {
    *os << c.name;
}

// The demo board with a node directory whose drop file says a caller is on the line, as a
// Linux BBS starts the door for a connection it hands over on standard input and output.
struct Board {
    ScratchDir dir;
    std::string nodeDir = dir.path() + "/node1/";
    Board() {
        std::filesystem::copy(std::string(SOURCE_DIR) + "/demo", dir.path(),
                              std::filesystem::copy_options::recursive);
        dir.WriteRaw("node1/dorinfo1.def",
                     "The Sample Board\nSAMPLE\nSYSOP\nCOM1\n38400 BAUD,N,8,1\n0\nJOHN\n"
                     "PUBLIC\nSpringfield\n0\n50\n45\n-1\n");
    }
};

long ChildrenMaxResidentKb() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_maxrss;
}

class HostileFileE2E : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileFileE2E, AnsweredAtOnceWithItsError) {
    const HostileCase& c = GetParam();
    Board board;
    const char* target = c.place == Place::kBoothFile   ? "SEASONS.VTE"
                         : c.place == Place::kVoterFile ? "SEASONS.DAT"
                                                        : "node1/dorinfo1.def";
    ASSERT_TRUE(test::MakeHostileFile(board.dir.path() + "/" + target, c.hostile));
    const std::string votersBefore =
        c.place == Place::kBoothFile ? board.dir.Read("SEASONS.DAT") : "";

    CallerEnd caller(CallerEndKind::kSocketPair);
    ASSERT_TRUE(caller.ok());
    PtyRunner console;  // the SysOp's terminal
    console.childStdin = caller.doorInput();
    console.childStdout = caller.doorOutput();
    auto asked = std::chrono::steady_clock::now();
    ASSERT_TRUE(console.Start(BALLOTIX_BIN, {"/IM", "/Q", "/P" + board.nodeDir}, board.dir.path()));
    caller.ReleaseDoorEnds();
    if (c.place != Place::kDropFile) {
        for (const auto& [waitFor, keys] :
             {std::pair{"Ballotix Command", "V"}, std::pair{"Which Booth?", "1\r"}}) {
            ASSERT_TRUE(caller.WaitFor(waitFor, kPatienceMs)) << waitFor << "\n"
                                                              << test::Visible(caller.Received());
            asked = std::chrono::steady_clock::now();
            caller.Write(keys);
        }
    }
    int exitCode = -1;
    if (c.exitCode == 0) {
        // The caller is told and the door goes on, until the caller hangs up.
        ASSERT_TRUE(caller.WaitFor(c.answer, kPatienceMs)) << test::Visible(caller.Received());
    } else {
        exitCode = console.WaitExit(kPatienceMs);
    }
    const auto answeredMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::steady_clock::now() - asked)
                                .count();
    caller.HangUp();
    if (c.exitCode == 0) exitCode = console.WaitExit(kPatienceMs);
    EXPECT_EQ(exitCode, c.exitCode) << PtyScreenText(console.Screen());
    if (c.exitCode != 0) {
        EXPECT_NE(console.Output().find(c.answer), std::string::npos)
            << PtyScreenText(console.Screen());
        // The file named, with the true reason.
        const std::string detail = board.dir.path() + "/" + target + ": " + c.detail;
        EXPECT_NE(console.Output().find(detail), std::string::npos) << detail << "\n"
                                                                    << console.Output();
    }
    // Seen, not asserted: a loaded machine may be slow, but a blocked door never answers.
    std::printf("%s: answered after %lld ms, at most %ld KB resident\n", c.name,
                static_cast<long long>(answeredMs), ChildrenMaxResidentKb());
    EXPECT_LT(ChildrenMaxResidentKb(), kMaxResidentKb);
    // Nothing was written over the voters of a booth whose booth file is no file.
    if (c.place == Place::kBoothFile) {
        EXPECT_EQ(board.dir.Read("SEASONS.DAT"), votersBefore);
    }
}

constexpr const char* kMissingBooth = "Can't find SEASONS.VTE, aborting. Please inform SysOp.";
constexpr const char* kReadError = "Runtime error 100 at Ballotix.";
constexpr const char* kAccessDenied = "Runtime error 5 at Ballotix.";
constexpr const char* kNotRegular = "not a regular file";
constexpr const char* kIsDirectory = "Is a directory";
constexpr const char* kTooLarge = "File too large";

INSTANTIATE_TEST_SUITE_P(
    Files, HostileFileE2E,
    ::testing::Values(
        // A booth file that is no file is a missing booth; a huge one is damaged.
        HostileCase{"BoothFifo", Hostile::kFifo, Place::kBoothFile, 0, kMissingBooth, ""},
        HostileCase{"BoothDirectory", Hostile::kDirectory, Place::kBoothFile, 0, kMissingBooth, ""},
        HostileCase{"BoothDevZero", Hostile::kLinkToDevZero, Place::kBoothFile, 0, kMissingBooth,
                    ""},
        HostileCase{"BoothHuge", Hostile::kHuge, Place::kBoothFile, 100, kReadError, kTooLarge},
        // A voter file that is there but cannot be read ends the vote before anything is
        // written over it; a huge one is damaged.
        HostileCase{"VoterFifo", Hostile::kFifo, Place::kVoterFile, 5, kAccessDenied, kNotRegular},
        HostileCase{"VoterDirectory", Hostile::kDirectory, Place::kVoterFile, 5, kAccessDenied,
                    kIsDirectory},
        HostileCase{"VoterDevZero", Hostile::kLinkToDevZero, Place::kVoterFile, 5, kAccessDenied,
                    kNotRegular},
        HostileCase{"VoterHuge", Hostile::kHuge, Place::kVoterFile, 100, kReadError, kTooLarge},
        // Every one of them is a damaged drop file.
        HostileCase{"DropFifo", Hostile::kFifo, Place::kDropFile, 100, kReadError, kNotRegular},
        HostileCase{"DropDirectory", Hostile::kDirectory, Place::kDropFile, 100, kReadError,
                    kIsDirectory},
        HostileCase{"DropDevZero", Hostile::kLinkToDevZero, Place::kDropFile, 100, kReadError,
                    kNotRegular},
        HostileCase{"DropHuge", Hostile::kHuge, Place::kDropFile, 100, kReadError, kTooLarge}),
    [](const ::testing::TestParamInfo<HostileCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ballotix
