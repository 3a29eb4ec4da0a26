// The built door under a pseudo-terminal, on real files: start-up failures with their exit
// codes, and a whole local session from the name prompt to the quit.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/harness/pty_runner.h"
#include "tests/harness/session_harness.h"
#include "tests/harness/text_shape.h"

namespace ballotix {
namespace {

using test::LooksLike;
using test::PtyRunner;
using test::ScratchDir;

constexpr int kWaitMs = 10000;

// This is 78 copies of the single byte C4 hex. The log is compared byte for byte, so the rule
// there is that raw byte and not UTF-8 text.
const std::string kRule(78, '\xC4');

// Call this once, on a directory that does not hold these files yet, and before a test writes or
// removes any of its own: copy_file without options throws when the target exists. The iterator
// does not descend into subdirectories.
void CopyDemo(const ScratchDir& dir) {
    for (const auto& entry : std::filesystem::directory_iterator(SOURCE_DIR "/demo")) {
        std::filesystem::copy_file(entry.path(),
                                   std::filesystem::path(dir.path()) / entry.path().filename());
    }
}

// The order of the nine lines is the file format. Only the first and third vary, so a test can
// spoil one value and leave the rest as it is.
std::vector<std::string> ConfigWith(const std::string& bbsType, const std::string& sysopLevel) {
    return {bbsType, "1", sysopLevel, "", "", "The Sample Board", "SAMPLE SYSOP", "0", "0"};
}

// "hh:mm am on dd Mon yyyy": an hour of the 12-hour clock, am or pm, a month's name.
bool ValidTimeAndDate(std::string_view text) {
    // The offsets follow the fixed-width layout: in "09:05 am on 07 Mar 2024" the hour is at 0,
    // "am" at 6 and "Mar" at 15. Text of another shape can make stoi or substr throw.
    const int hour = std::stoi(std::string(text.substr(0, 2)));
    const std::string_view half = text.substr(6, 2);
    const std::string_view month = text.substr(15, 3);
    const std::string_view months = "JanFebMarAprMayJunJulAugSepOctNovDec";
    // A month must be found at a multiple of 3 in the joined names: "Mar" is at 6 and passes,
    // while "anF" is at 1, across two names, and fails.
    return hour >= 1 && hour <= 12 && (half == "am" || half == "pm") &&
           months.find(month) != std::string_view::npos && months.find(month) % 3 == 0;
}

// Members are destroyed in reverse order, so pty goes before dir, the directory the door was
// started with.
struct Door {
    ScratchDir dir;
    PtyRunner pty;
    void Start(const std::vector<std::string>& args) {
        // ASSERT_TRUE needs a function returning void, and a failure leaves only Start, not the
        // test that called it.
        ASSERT_TRUE(pty.Start(BALLOTIX_BIN, args, dir.path()));
    }
    bool Shows(std::string_view text) { return pty.WaitForScreen(text, kWaitMs); }
    // The door waits at prompt: only now may keys be typed (keys typed on the console while
    // the door writes are dropped).
    bool AtPrompt(std::string_view prompt) { return pty.WaitForPrompt(prompt, kWaitMs); }
    // What the terminal still shows once the door has ended: the cursor is left below the
    // door's last words, so none of them scrolls away.
    bool Showed(const std::string& text) const {
        return PtyScreenText(pty.Screen()).find(text) != std::string::npos;
    }
    std::string Screen() const { return PtyScreenText(pty.Screen()); }
};

// The demo files are left out on purpose, so the directory starts empty. The log is still created
// in it.
TEST(StartupE2E, MissingConfiguration) {
    Door door;
    door.Start({"/T"});
    EXPECT_EQ(door.pty.WaitExit(kWaitMs), 1);
    EXPECT_TRUE(door.Showed("Can't find BALLOTIX.CFG, aborting Ballotix. Please inform SysOp."))
        << door.Screen();
    EXPECT_TRUE(door.Showed("Returning to the BBS...")) << door.Screen();
    // The whole file is compared, which also proves that the "Returning to the BBS..." line goes
    // to the screen only.
    EXPECT_EQ(
        door.dir.Read("BALLOTIX.LOG"),
        "Can't find BALLOTIX.CFG, aborting Ballotix. Please inform SysOp.\r\n" + kRule + "\r\n");
}

TEST(StartupE2E, InvalidBbsType) {
    Door door;
    CopyDemo(door.dir);
    door.dir.WriteLines("BALLOTIX.CFG", ConfigWith("7", "100"));
    door.Start({"/T"});
    EXPECT_EQ(door.pty.WaitExit(kWaitMs), 2);
    EXPECT_TRUE(door.Showed("Invalid BBS program type: #7")) << door.Screen();
    EXPECT_EQ(door.dir.Read("BALLOTIX.LOG"), "Invalid BBS program type: #7\r\n" + kRule + "\r\n");
}

TEST(StartupE2E, MissingLevelFile) {
    Door door;
    CopyDemo(door.dir);
    // Only this file is taken away, so start-up gets past the configuration and stops at the level
    // file.
    std::filesystem::remove(std::filesystem::path(door.dir.path()) / "BLOXLEV.INF");
    door.Start({"/T"});
    EXPECT_EQ(door.pty.WaitExit(kWaitMs), 1);
    EXPECT_TRUE(door.Showed("Can't find BLOXLEV.INF, aborting Ballotix.")) << door.Screen();
}

TEST(StartupE2E, NonNumberInTheConfigurationIsAFatalError) {
    Door door;
    CopyDemo(door.dir);
    door.dir.WriteLines("BALLOTIX.CFG", ConfigWith("2", "high"));
    door.Start({"/T"});
    // The exit code is the run-time error number itself, unlike the 1 and 2 of the failures the
    // door reports in its own words.
    EXPECT_EQ(door.pty.WaitExit(kWaitMs), 106);
    EXPECT_TRUE(door.Showed("Uh-Oh! A Fatal Error Has Occurred!")) << door.Screen();
    EXPECT_TRUE(door.Showed("Runtime error 106 at Ballotix.")) << door.Screen();
    EXPECT_EQ(door.dir.Read("BALLOTIX.LOG"),
              "! Fatal Error Occurred\r\n"
              "! The error was identified as: Error in numeric format\r\n"
              "! " +
                  door.dir.path() +
                  "/BALLOTIX.CFG: Error in numeric format\r\n"
                  "! Please contact the author if you cannot remedy the problem.\r\n"
                  "~~~~~~~~\r\n");
    // The report names the file on the screen too.
    EXPECT_TRUE(door.Showed(door.dir.path() + "/BALLOTIX.CFG: Error in numeric format"))
        << door.Screen();
}

TEST(StartupE2E, EmptyNameEndsAtOnce) {
    Door door;
    CopyDemo(door.dir);
    door.Start({"/T"});
    ASSERT_TRUE(door.AtPrompt("Enter user name to use [Enter=quit]:"));
    door.pty.Write("\r");
    EXPECT_EQ(door.pty.WaitExit(kWaitMs), 0);
    EXPECT_TRUE(door.Showed("Thanks for using Ballotix.")) << door.Screen();
    // A caller who gives no name leaves no trace: the log is not even created.
    EXPECT_FALSE(door.dir.Exists("BALLOTIX.LOG"));
}

TEST(StartupE2E, LocalSessionToQuit) {
    Door door;
    CopyDemo(door.dir);
    door.Start({"/T"});
    ASSERT_TRUE(door.Shows(">>Local Mode Activated<<"));
    ASSERT_TRUE(door.AtPrompt("Enter user name to use [Enter=quit]:"));
    door.pty.Write("bob\r");
    ASSERT_TRUE(door.Shows("Okay. All records will be recorded using the name BOB."));
    ASSERT_TRUE(door.AtPrompt("Press any key to continue..."));
    door.pty.Write(" ");
    ASSERT_TRUE(door.Shows("The Multi-Compatible BBS Voting System"));
    ASSERT_TRUE(door.AtPrompt("Press any key to continue..."));
    door.pty.Write(" ");
    ASSERT_TRUE(door.Shows("<BOB> (Access=100)"));
    ASSERT_TRUE(door.Shows("Ballotix Command [?=help]:"));

    const std::string log = door.dir.Read("BALLOTIX.LOG");
    ASSERT_TRUE(log.starts_with(kRule + "\r\n")) << log;
    // The real clock's time and date, in the log's format.
    const std::string header = log.substr(kRule.size() + 2);
    EXPECT_TRUE(LooksLike(header, "*Ballotix* 3.50: [BOB on at ##:## @m on ## @@@ ####]\r\n"))
        << header;
    EXPECT_TRUE(ValidTimeAndDate(header.substr(header.find(" on at ") + 7))) << header;

    ASSERT_TRUE(door.AtPrompt("Ballotix Command [?=help]:"));
    door.pty.Write("q");
    ASSERT_TRUE(door.AtPrompt("Quit Ballotix? Are you Sure?"));
    door.pty.Write("y");
    // The goodbye; the door's pause after it, the log's last lines and the exit code are
    // tested in process on the fake clock.
    EXPECT_TRUE(
        door.pty.WaitForScreen("Now returning you to The Sample Board.  One Moment...", kWaitMs))
        << door.Screen();
}

}  // namespace
}  // namespace ballotix
