// The built programs rewriting their files as SysOps set them up: configurations and booth
// files linked in from elsewhere, files made read-only, and programs killed with SIGKILL at
// exact points of a change (a preloaded rename that kills, see tests/shim). Afterwards the
// links stay, their targets hold consistent contents, and once the next run has taken the
// data directory's lock no temporary file is left anywhere.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/door_steps.h"
#include "tests/harness/door_test_util.h"
#include "tests/harness/program_run.h"
#include "tests/harness/pty_runner.h"
#include "tests/harness/session_harness.h"

namespace ballotix {
namespace {

namespace fs = std::filesystem;
using test::CrlfLines;
using test::CrlfText;
using test::DoorStep;
using test::PtyRunner;
using test::PtyScreenText;
using test::ScratchDir;

// Keeps the programs' own waits from turning into a hung test; never a measure of speed.
constexpr int kPatienceMs = 30000;
constexpr int kKilled = 128 + SIGKILL;
constexpr const char* kF10 = "\x1b[21~";
constexpr const char* kUp = "\x1b[A";
constexpr const char* kEsc = "\x1b";

// Every hidden entry below root. The programs' temporary files are hidden files, and nothing
// else they write is, so this lists every temporary file, whatever its pattern.
std::vector<std::string> HiddenEntriesUnder(const std::string& root) {
    std::vector<std::string> hidden;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
         ++it) {
        if (it->is_symlink()) it.disable_recursion_pending();
        if (it->path().filename().string()[0] == '.') {
            hidden.push_back(fs::relative(it->path(), root).string());
        }
    }
    return hidden;
}

bool HasHiddenEntryIn(const std::string& dir) {
    for (const auto& e : fs::directory_iterator(dir)) {
        if (e.path().filename().string()[0] == '.') return true;
    }
    return false;
}

// The environment that makes the program kill itself at a rename (see tests/shim).
std::vector<std::pair<std::string, std::string>> KillAt(const std::string& point) {
    const char* asan = std::getenv("ASAN_OPTIONS");
    // The shim is loaded before a sanitizer build's run time; that is harmless here.
    const std::string asanOptions =
        (asan != nullptr && *asan != '\0' ? std::string(asan) + ":" : std::string()) +
        "verify_asan_link_order=0";
    return {{"LD_PRELOAD", KILL_ON_RENAME_LIB},
            {"BX_KILL_ON_RENAME", point},
            {"ASAN_OPTIONS", asanOptions}};
}

// A board's files: the configuration at cfg with the data path as line 4, the level file in
// the data directory, and booths with no votes and no voter file.
void WriteBoard(const ScratchDir& dir, const std::string& cfg, const std::string& dataPath,
                const std::string& dataDir, const std::vector<std::string>& booths) {
    std::vector<std::string> lines = {"2",
                                      "1",
                                      "100",
                                      dataPath,
                                      "BALLOTIX.LOG",
                                      "Test Board",
                                      "TEST SYSOP",
                                      "0",
                                      std::to_string(booths.size())};
    for (const std::string& booth : booths) {
        lines.push_back(booth);
        lines.push_back("About " + booth);
        const std::string file = dataDir + "/" + booth + ".VTE";
        dir.WriteLines(
            file,
            test::SampleBooth{.change = true, .total = 0, .choices = {{0, "Spring"}, {0, "Summer"}}}
                .Lines());
    }
    dir.WriteLines(cfg, lines);
    dir.WriteLines(dataDir + "/BLOXLEV.INF",
                   {"Vote level", "0", "List level", "0", "Results level", "0", "Edit level", "0",
                    "Create level", "0", "Delete level", "0"});
}

enum class Explanation { kNone, kShown };

// A local caller signs on and votes on booth 1 for choice.
std::vector<DoorStep> VoteSteps(const std::string& caller, const std::string& choice,
                                Explanation explanation = Explanation::kNone) {
    std::vector<DoorStep> steps = {
        {"Enter user name to use [Enter=quit]:", caller + "\r"},
        {"Press any key to continue...", " "},  // the name taken
        {"Press any key to continue...", " "},  // the banner
        {"Ballotix Command [?=help]:", "V"},
        {"Which Booth?", "1\r"},
        {"Which Choice?", choice + "\r"},
    };
    if (explanation == Explanation::kShown) {
        steps.insert(steps.end() - 1, {"Press any key to continue...", " "});
    }
    return steps;
}

const std::vector<DoorStep> kLeaveAfterTheVote = {
    {"G)raph Results", "Q"},
    {"Which Booth?", "\r"},
    {"Ballotix Command [?=help]:", "Q"},
    {"Quit Ballotix? Are you Sure?", "Y"},
};

// A whole vote of a caller who then quits, up to the goodbye: the vote is in by then (the
// door's pause after it, its last log line and exit code are tested in process).
void VoteAndQuit(const std::string& workDir, const std::vector<std::string>& args,
                 const std::string& caller, const std::string& choice,
                 Explanation explanation = Explanation::kNone) {
    PtyRunner door;
    EXPECT_TRUE(door.Start(BALLOTIX_BIN, args, workDir));
    test::FollowSteps(door, VoteSteps(caller, choice, explanation), kPatienceMs);
    test::FollowSteps(door, kLeaveAfterTheVote, kPatienceMs);
    EXPECT_TRUE(door.WaitForScreen("One Moment...", kPatienceMs)) << PtyScreenText(door.Screen());
}

// The booth file's votes agree with its voter file: one entry per counted vote.
void ExpectInStep(const std::string& booth, const std::string& voters, int total) {
    const std::vector<std::string> b = CrlfLines(booth);
    const std::vector<std::string> v = CrlfLines(voters);
    ASSERT_GE(b.size(), 13u) << booth;
    EXPECT_EQ(b[5], std::to_string(total)) << booth;
    EXPECT_EQ(v.size(), 2u * static_cast<size_t>(total)) << voters;
    EXPECT_EQ(std::stoi(b[9]) + std::stoi(b[11]), total) << booth;
}

enum class Change { kCreate, kDelete };

struct ChangeKill {
    const char* name;
    Change change;
    const char* point;  // for BX_KILL_ON_RENAME
    bool decided;       // the journal was in place: the change is made after all
};
void PrintTo(const ChangeKill& c, std::ostream* os) {
    *os << c.name;
}

class KilledChange : public ::testing::TestWithParam<ChangeKill> {};

// The configuration in CFG, the data in DATA, the door and its .DOC files in NODE.
TEST_P(KilledChange, WithTheConfigurationElsewhereLeavesNoTemporaryFile) {
    const ChangeKill& c = GetParam();
    ScratchDir dir;
    for (const char* d : {"CFG", "DATA", "NODE"}) fs::create_directory(d);
    WriteBoard(dir, "CFG/BALLOTIX.CFG", dir.path() + "/DATA/", "DATA", {"SEASONS", "OTHER"});
    dir.WriteRaw("DATA/SEASONS.DAT", "");
    dir.WriteRaw("DATA/OTHER.DAT", "");
    dir.WriteLines("NODE/SEASONS.DOC", {"Why we ask"});
    const std::string cfg = dir.path() + "/CFG/BALLOTIX.CFG";
    {
        PtyRunner door;
        door.env = KillAt(c.point);
        if (c.change == Change::kCreate) {
            ASSERT_TRUE(door.Start(BALLOTIX_BIN, {"/C", "/T", cfg}, dir.path() + "/NODE"));
            test::FollowSteps(door, test::CreateStepsToConfirmation("Local Sysop", "fresh"),
                              kPatienceMs);
            door.Write("\r");
        } else {
            ASSERT_TRUE(door.Start(BALLOTIX_BIN, {"/D", "/T", cfg}, dir.path() + "/NODE"));
            test::FollowSteps(door,
                              {{"Enter user name", "Local Sysop\r"},
                               {"Press any key to continue...", " "},
                               {"Which Booth?", "1\r"},
                               {"Press any key to continue...", " "},  // the booth shown
                               {"Are you sure you want to DELETE this booth?", "y"}},
                              kPatienceMs);
        }
        ASSERT_EQ(door.WaitExit(kPatienceMs), kKilled) << PtyScreenText(door.Screen());
    }
    // Killed in the middle: the configuration's temporary file is still beside it, or the
    // journal still names it.
    EXPECT_TRUE(HasHiddenEntryIn(dir.path() + "/CFG") || dir.Exists("DATA/BALLOTIX.JNL"));

    // The next door to take the lock: after a create a vote on the first booth; after a
    // delete, which its readers may not see until then, a create.
    const bool seasonsGone = c.change == Change::kDelete && c.decided;
    std::vector<std::string> listed = {"SEASONS", "OTHER"};
    if (c.change == Change::kCreate) {
        VoteAndQuit(dir.path() + "/NODE", {"/T", cfg}, "Next Caller", "1", Explanation::kShown);
        ExpectInStep(dir.Read("DATA/SEASONS.VTE"), dir.Read("DATA/SEASONS.DAT"), 1);
        if (c.decided) listed.push_back("Fresh");
    } else {
        PtyRunner door;
        ASSERT_TRUE(door.Start(BALLOTIX_BIN, {"/C", "/T", cfg}, dir.path() + "/NODE"));
        test::FollowSteps(door, test::CreateStepsToConfirmation("Local Sysop", "later"),
                          kPatienceMs);
        door.Write("\r");
        test::FollowSteps(door, test::CreateStepsToTheEnd(), kPatienceMs);
        EXPECT_EQ(door.WaitExit(kPatienceMs), 0) << PtyScreenText(door.Screen());
        if (c.decided) listed.erase(listed.begin());
        listed.push_back("Later");
    }
    EXPECT_EQ(HiddenEntriesUnder(dir.path()), std::vector<std::string>{});
    EXPECT_FALSE(dir.Exists("DATA/BALLOTIX.JNL"));
    EXPECT_EQ(test::ListedBooths(dir.Read("CFG/BALLOTIX.CFG")), listed);
    EXPECT_EQ(dir.Exists("DATA/Fresh.VTE"), c.change == Change::kCreate && c.decided);
    for (const char* file : {"DATA/SEASONS.VTE", "DATA/SEASONS.DAT", "NODE/SEASONS.DOC"}) {
        EXPECT_EQ(dir.Exists(file), !seasonsGone) << file;
    }
}

INSTANTIATE_TEST_SUITE_P(
    KillPoints, KilledChange,
    ::testing::Values(
        ChangeKill{"CreateBeforeTheJournal", Change::kCreate, "before:BALLOTIX.JNL", false},
        ChangeKill{"CreateAfterTheJournal", Change::kCreate, "after:BALLOTIX.JNL", true},
        ChangeKill{"CreateAfterTheConfiguration", Change::kCreate, "after:BALLOTIX.CFG", true},
        ChangeKill{"DeleteBeforeTheJournal", Change::kDelete, "before:BALLOTIX.JNL", false},
        ChangeKill{"DeleteAfterTheJournal", Change::kDelete, "after:BALLOTIX.JNL", true}),
    [](const ::testing::TestParamInfo<ChangeKill>& info) { return info.param.name; });

TEST(KilledVoteE2E, FirstVoteOnABoothWithoutVoterFileLeavesNoTemporaryFile) {
    ScratchDir dir;
    WriteBoard(dir, "BALLOTIX.CFG", "", ".", {"SEASONS"});
    ASSERT_FALSE(dir.Exists("SEASONS.DAT"));
    {
        PtyRunner door;
        door.env = KillAt("before:SEASONS.DAT");
        ASSERT_TRUE(door.Start(BALLOTIX_BIN, {"/T"}, dir.path()));
        const std::vector<DoorStep> steps = VoteSteps("First Caller", "1");
        // Killed while the booth is opened: the empty voter file is about to be put in place.
        test::FollowSteps(door, {steps.begin(), steps.end() - 1}, kPatienceMs);
        ASSERT_EQ(door.WaitExit(kPatienceMs), kKilled) << PtyScreenText(door.Screen());
    }
    ASSERT_TRUE(HasHiddenEntryIn(dir.path()));

    VoteAndQuit(dir.path(), {"/T"}, "Next Caller", "2");
    EXPECT_EQ(HiddenEntriesUnder(dir.path()), std::vector<std::string>{});
    EXPECT_EQ(dir.Read("SEASONS.DAT"), CrlfText({"NEXT CALLER", "2"}));
    ExpectInStep(dir.Read("SEASONS.VTE"), dir.Read("SEASONS.DAT"), 1);
}

TEST(KilledBulletinE2E, NextRunLeavesNoTemporaryFileBesideTheBulletins) {
    ScratchDir dir;
    WriteBoard(dir, "BALLOTIX.CFG", "", ".", {"SEASONS"});
    fs::create_directory("BULL");
    const std::vector<std::string> args = {"BALLOTIX.CFG", "BULL/BLT21", "BULL/BLT21G"};
    {
        PtyRunner bloxbull;
        bloxbull.env = KillAt("before:BLT21G");
        ASSERT_TRUE(bloxbull.Start(BLOXBULL_BIN, args, dir.path()));
        ASSERT_EQ(bloxbull.WaitExit(kPatienceMs), kKilled) << bloxbull.Output();
    }
    ASSERT_TRUE(HasHiddenEntryIn(dir.path() + "/BULL"));
    ASSERT_TRUE(dir.Exists("BULL/BLT21"));
    ASSERT_FALSE(dir.Exists("BULL/BLT21G"));

    PtyRunner bloxbull;
    ASSERT_TRUE(bloxbull.Start(BLOXBULL_BIN, args, dir.path()));
    EXPECT_EQ(bloxbull.WaitExit(kPatienceMs), 0) << bloxbull.Output();
    EXPECT_EQ(HiddenEntriesUnder(dir.path()), std::vector<std::string>{});
    EXPECT_NE(dir.Read("BULL/BLT21G").find("Which season do you like best?"), std::string::npos);
}

// A door killed while creating a booth, once the list names it but before its booth file is
// in place: the bulletin maker run next finishes the change first and lists the booth with
// its file, never a booth whose file "does not exist".
TEST(KilledCreateE2E, BulletinMakerAfterwardsSeesTheBoothWithItsFile) {
    ScratchDir dir;
    WriteBoard(dir, "BALLOTIX.CFG", "", ".", {"SEASONS"});
    {
        PtyRunner door;
        door.env = KillAt("after:BALLOTIX.CFG");
        ASSERT_TRUE(door.Start(BALLOTIX_BIN, {"/C", "/T"}, dir.path()));
        test::FollowSteps(door, test::CreateStepsToConfirmation("Local Sysop", "fresh"),
                          kPatienceMs);
        door.Write("\r");
        ASSERT_EQ(door.WaitExit(kPatienceMs), kKilled) << PtyScreenText(door.Screen());
    }
    ASSERT_TRUE(dir.Exists("BALLOTIX.JNL"));
    ASSERT_FALSE(dir.Exists("Fresh.VTE"));

    PtyRunner bloxbull;
    ASSERT_TRUE(bloxbull.Start(BLOXBULL_BIN, {"BALLOTIX.CFG", "BLT21", "BLT21G"}, dir.path()));
    EXPECT_EQ(bloxbull.WaitExit(kPatienceMs), 0) << bloxbull.Output();
    EXPECT_EQ(bloxbull.Output().find("does not exist"), std::string::npos) << bloxbull.Output();
    EXPECT_NE(dir.Read("BLT21").find("Booth 2 Created by"), std::string::npos) << dir.Read("BLT21");
    EXPECT_TRUE(dir.Exists("Fresh.VTE"));
    EXPECT_FALSE(dir.Exists("BALLOTIX.JNL"));
    EXPECT_EQ(HiddenEntriesUnder(dir.path()), std::vector<std::string>{});
}

std::string LinkText(const std::string& path) {
    std::error_code ec;
    const fs::path target = fs::read_symlink(path, ec);
    return ec ? std::string("(no link)") : target.string();
}

// NODE1/BALLOTIX.CFG is a link to the configuration SHARED/MAIN.CFG that several nodes use.
class LinkedConfiguration : public ::testing::Test {
  public:
    ScratchDir dir;
    void SetUp() override {
        for (const char* d : {"SHARED", "NODE1", "DATA"}) fs::create_directory(d);
        WriteBoard(dir, "SHARED/MAIN.CFG", dir.path() + "/DATA/", "DATA", {"SEASONS"});
        ASSERT_EQ(symlink("../SHARED/MAIN.CFG", "NODE1/BALLOTIX.CFG"), 0);
    }
    void ExpectLinkKept() {
        EXPECT_EQ(LinkText("NODE1/BALLOTIX.CFG"), "../SHARED/MAIN.CFG");
        EXPECT_EQ(HiddenEntriesUnder(dir.path()), std::vector<std::string>{});
    }
};

TEST_F(LinkedConfiguration, BxsetupSavesTheTarget) {
    PtyRunner setup;
    ASSERT_TRUE(setup.Start(BXSETUP_BIN, {}, dir.path() + "/NODE1"));
    ASSERT_TRUE(setup.WaitForScreen("Exit to DOS", kPatienceMs)) << PtyScreenText(setup.Screen());
    setup.Write("\r");
    ASSERT_TRUE(setup.WaitForScreen("Name of System Operator:", kPatienceMs));
    setup.ReadFor(100);
    setup.Write(kUp);  // wraps to the last field
    setup.ReadFor(100);
    setup.Write("Jane Doe");
    ASSERT_TRUE(setup.WaitForScreen("Name of System Operator: Jane Doe", kPatienceMs))
        << PtyScreenText(setup.Screen());
    setup.Write(kF10);
    ASSERT_TRUE(setup.WaitForScreen("Select another configuration file", kPatienceMs));
    setup.ReadFor(100);
    setup.Write(kEsc);
    EXPECT_EQ(setup.WaitExit(kPatienceMs), 0) << PtyScreenText(setup.Screen());

    EXPECT_EQ(CrlfLines(dir.Read("SHARED/MAIN.CFG"))[6], "Jane Doe");
    ExpectLinkKept();
}

TEST_F(LinkedConfiguration, ACreateInTheDoorSavesTheTarget) {
    PtyRunner door;
    ASSERT_TRUE(door.Start(BALLOTIX_BIN, {"/C", "/T", "BALLOTIX.CFG"}, dir.path() + "/NODE1"));
    test::FollowSteps(door, test::CreateStepsToConfirmation("Local Sysop", "fresh"), kPatienceMs);
    door.Write("\r");
    test::FollowSteps(door, test::CreateStepsToTheEnd(), kPatienceMs);
    EXPECT_EQ(door.WaitExit(kPatienceMs), 0) << PtyScreenText(door.Screen());

    EXPECT_EQ(test::ListedBooths(dir.Read("SHARED/MAIN.CFG")),
              (std::vector<std::string>{"SEASONS", "Fresh"}));
    EXPECT_TRUE(dir.Exists("DATA/Fresh.VTE"));
    ExpectLinkKept();
}

// DATA/SEASONS.VTE and .DAT are links into SHARED, where another board may link them too.
TEST(LinkedBoothE2E, AVoteKilledHalfwayIsCompletedOnTheTargets) {
    ScratchDir dir;
    for (const char* d : {"DATA", "SHARED"}) fs::create_directory(d);
    WriteBoard(dir, "BALLOTIX.CFG", "DATA\\", "DATA", {"SEASONS"});
    fs::rename("DATA/SEASONS.VTE", "SHARED/SEASONS.VTE");
    dir.WriteRaw("SHARED/SEASONS.DAT", "");
    ASSERT_EQ(symlink("../SHARED/SEASONS.VTE", "DATA/SEASONS.VTE"), 0);
    ASSERT_EQ(symlink("../SHARED/SEASONS.DAT", "DATA/SEASONS.DAT"), 0);
    {
        PtyRunner door;
        // The booth file has its new contents, the voter file not yet.
        door.env = KillAt("after:SEASONS.VTE");
        ASSERT_TRUE(door.Start(BALLOTIX_BIN, {"/T"}, dir.path()));
        test::FollowSteps(door, VoteSteps("First Caller", "1"), kPatienceMs);
        ASSERT_EQ(door.WaitExit(kPatienceMs), kKilled) << PtyScreenText(door.Screen());
    }
    ASSERT_TRUE(dir.Exists("DATA/BALLOTIX.JNL"));
    ASSERT_EQ(CrlfLines(dir.Read("SHARED/SEASONS.VTE"))[5], "1");
    ASSERT_EQ(dir.Read("SHARED/SEASONS.DAT"), "");

    VoteAndQuit(dir.path(), {"/T"}, "Next Caller", "2");
    EXPECT_EQ(LinkText("DATA/SEASONS.VTE"), "../SHARED/SEASONS.VTE");
    EXPECT_EQ(LinkText("DATA/SEASONS.DAT"), "../SHARED/SEASONS.DAT");
    EXPECT_EQ(dir.Read("SHARED/SEASONS.DAT"), CrlfText({"FIRST CALLER", "1", "NEXT CALLER", "2"}));
    ExpectInStep(dir.Read("SHARED/SEASONS.VTE"), dir.Read("SHARED/SEASONS.DAT"), 2);
    const std::vector<std::string> booth = CrlfLines(dir.Read("SHARED/SEASONS.VTE"));
    EXPECT_EQ(booth[9], "1");
    EXPECT_EQ(booth[11], "1");
    EXPECT_FALSE(dir.Exists("DATA/BALLOTIX.JNL"));
    EXPECT_EQ(HiddenEntriesUnder(dir.path()), std::vector<std::string>{});
}

// A file the SysOp made read-only (mode 0444) is refused as DOS refused a read-only file,
// also when the programs run as root, and stays as it was.
class ReadOnlyFiles : public ::testing::Test {
  public:
    ScratchDir dir;
    std::string config, booth, voters;
    void SetUp() override {
        WriteBoard(dir, "BALLOTIX.CFG", "", ".", {"SEASONS"});
        dir.WriteRaw("SEASONS.DAT", "");
        config = dir.Read("BALLOTIX.CFG");
        booth = dir.Read("SEASONS.VTE");
        voters = dir.Read("SEASONS.DAT");
    }
    void MakeReadOnly(const char* name) { ASSERT_EQ(chmod(name, 0444), 0); }
    void ExpectUnchanged() {
        EXPECT_EQ(dir.Read("BALLOTIX.CFG"), config);
        EXPECT_EQ(dir.Read("SEASONS.VTE"), booth);
        EXPECT_EQ(dir.Read("SEASONS.DAT"), voters);
        EXPECT_EQ(HiddenEntriesUnder(dir.path()), std::vector<std::string>{});
    }
};

TEST_F(ReadOnlyFiles, TheVoteEndsWithAccessDenied) {
    MakeReadOnly("SEASONS.VTE");
    PtyRunner door;
    ASSERT_TRUE(door.Start(BALLOTIX_BIN, {"/T"}, dir.path()));
    test::FollowSteps(door, VoteSteps("First Caller", "1"), kPatienceMs);
    EXPECT_EQ(door.WaitExit(kPatienceMs), 5) << PtyScreenText(door.Screen());
    ExpectUnchanged();
    struct stat st {};
    ASSERT_EQ(stat("SEASONS.VTE", &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0444u);
}

TEST_F(ReadOnlyFiles, ACreateEndsWithAccessDenied) {
    MakeReadOnly("BALLOTIX.CFG");
    PtyRunner door;
    ASSERT_TRUE(door.Start(BALLOTIX_BIN, {"/C", "/T", "BALLOTIX.CFG"}, dir.path()));
    test::FollowSteps(door, test::CreateStepsToConfirmation("Local Sysop", "fresh"), kPatienceMs);
    door.Write("\r");
    EXPECT_EQ(door.WaitExit(kPatienceMs), 5) << PtyScreenText(door.Screen());
    ExpectUnchanged();
    EXPECT_FALSE(dir.Exists("Fresh.VTE"));
}

TEST_F(ReadOnlyFiles, BloxbullEndsWithAccessDenied) {
    dir.WriteRaw("BLT21", "old bulletin");
    MakeReadOnly("BLT21");
    const test::ProgramRun run = test::RunProgram(BLOXBULL_BIN, "BALLOTIX.CFG BLT21 BLT21G");
    EXPECT_EQ(run.exitCode, 5) << run.out << run.err;
    EXPECT_NE(run.err.find("BLOXBULL: File access denied (run-time error 5) in BLT21"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(dir.Read("BLT21"), "old bulletin");
    ExpectUnchanged();
}

TEST_F(ReadOnlyFiles, BxsetupShowsTheDosErrorAndKeepsTheFile) {
    MakeReadOnly("BALLOTIX.CFG");
    PtyRunner setup;
    ASSERT_TRUE(setup.Start(BXSETUP_BIN, {}, dir.path()));
    ASSERT_TRUE(setup.WaitForScreen("Exit to DOS", kPatienceMs)) << PtyScreenText(setup.Screen());
    setup.Write("\r");
    ASSERT_TRUE(setup.WaitForScreen("Name of System Operator:", kPatienceMs));
    setup.ReadFor(100);
    setup.Write(kUp);
    setup.ReadFor(100);
    setup.Write("Jane Doe");
    ASSERT_TRUE(setup.WaitForScreen("Name of System Operator: Jane Doe", kPatienceMs));
    setup.Write(kF10);
    ASSERT_TRUE(setup.WaitForScreen("Dos Error (Access denied).", kPatienceMs))
        << PtyScreenText(setup.Screen());
    ExpectUnchanged();
    // After a key the form is there again with the settings as typed; Esc leaves it.
    setup.Write(" ");
    ASSERT_TRUE(setup.WaitForScreen("Name of System Operator: Jane Doe", kPatienceMs))
        << PtyScreenText(setup.Screen());
    setup.ReadFor(100);
    setup.Write(kEsc);
    ASSERT_TRUE(setup.WaitForScreen("Select another configuration file", kPatienceMs));
    setup.ReadFor(100);
    setup.Write(kEsc);
    EXPECT_EQ(setup.WaitExit(kPatienceMs), 0) << PtyScreenText(setup.Screen());
    ExpectUnchanged();
}

}  // namespace
}  // namespace ballotix
