// The built door on a serial line, as a BBS starts it without "/IM": BXPORTS.INF names one
// end of a pty pair as COM1's device, DOOR.SYS says the caller is on COM1, and the test is
// the caller's modem on the other end.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "tests/harness/pty_line.h"
#include "tests/harness/pty_runner.h"
#include "tests/harness/session_harness.h"

namespace ballotix {
namespace {

using test::PtyLine;
using test::PtyRunner;
using test::PtyScreenShows;
using test::PtyScreenText;
using test::ScratchDir;

// Keeps the door's own waits from turning into a hung test; never a measure of speed.
constexpr int kPatienceMs = 30000;

std::vector<std::string> DoorSysLines(const std::string& name, const std::string& minutes = "55") {
    std::vector<std::string> lines(30, "");
    lines[0] = "COM1:";
    lines[4] = "38400";
    lines[9] = name;
    lines[14] = "110";
    lines[18] = minutes;
    lines[19] = "GR";
    return lines;
}

// A board with the demo booths whose BBS writes DOOR.SYS, the caller's line named in
// BXPORTS.INF.
void SetUpBoard(const ScratchDir& dir, const std::string& device,
                const std::string& minutes = "55") {
    std::filesystem::copy(std::string(SOURCE_DIR) + "/demo", dir.path(),
                          std::filesystem::copy_options::recursive);
    std::string config = dir.Read("BALLOTIX.CFG");
    config.erase(0, config.find("\r\n"));
    config.insert(0, 1, '6');  // BBS type 6: DOOR.SYS
    dir.WriteRaw("BALLOTIX.CFG", config);
    dir.WriteLines("BXPORTS.INF", {"; the caller's modem", "2 $2F8 3", "1 " + device});
    dir.WriteLines("DOOR.SYS", DoorSysLines("SERIAL CALLER", minutes));
}

// The caller's side of the line: everything received so far, searched for texts.
struct Caller {
    PtyLine line;
    PtyRunner* console = nullptr;  // the SysOp's screen: read too, so the door never waits on it
    std::string received;
    size_t seen = 0;  // where the text last waited for ended
    // Waits for text after what was waited for before, so each answer waits for its own
    // prompt and not for one shown earlier.
    bool WaitFor(std::string_view text, int ms = kPatienceMs) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        size_t at;
        while ((at = received.find(text, seen)) == std::string::npos) {
            if (std::chrono::steady_clock::now() >= end) return false;
            received += line.Receive(50);
            if (console != nullptr) console->ReadFor(10);
        }
        seen = at + text.size();
        return true;
    }
};

TEST(SerialLineE2E, TheCallerOnTheLineVotesAndLeaves) {
    ScratchDir dir;
    Caller caller;
    ASSERT_FALSE(caller.line.slavePath.empty());
    SetUpBoard(dir, caller.line.slavePath);
    const std::string votersBefore = dir.Read("SEASONS.DAT");

    PtyRunner door;  // the SysOp's console
    caller.console = &door;
    ASSERT_TRUE(door.Start(BALLOTIX_BIN, {}, dir.path()));
    struct Step {
        std::string waitFor, keys;
    } steps[] = {
        {"Multi-Compatible", " "},
        {"Ballotix Command", "V"},
        {"Which Booth?", "1\r"},
        {"Which Choice?", "2\r"},
        {"G)raph Results", "C"},
        {"Percent", ""},
        {"Press any key to continue...", " "},
        {"The most popular choice(s):", " "},
        {"Which Booth?", "\r"},
        {"Ballotix Command", "Q"},
        {"Quit Ballotix? Are you Sure?", "Y"},
        // The goodbye: the door's pause after it, its last log line and exit code are tested
        // in process on the fake clock.
        {"One Moment...", ""},
    };
    for (const Step& step : steps) {
        ASSERT_TRUE(caller.WaitFor(step.waitFor)) << step.waitFor << "\n"
                                                  << caller.received << "\nThe SysOp saw:\n"
                                                  << PtyScreenText(door.Screen());
        caller.line.Send(step.keys);
    }
    // The SysOp saw the session too.
    EXPECT_NE(door.Output().find("Which Choice?"), std::string::npos);
    EXPECT_EQ(dir.Read("SEASONS.DAT"), votersBefore + "SERIAL CALLER\r\n2\r\n");
    const std::string log = dir.Read("BALLOTIX.LOG");
    EXPECT_NE(log.find("*Ballotix* 3.50: [SERIAL CALLER on at"), std::string::npos) << log;
    EXPECT_NE(log.find("User voted on booth #1\r\n"), std::string::npos) << log;
}

// With "/M" and a mandatory booth listed the start is quiet: the caller on the line gets the
// info screen and is led to the mandatory booths.
TEST(SerialLineE2E, AQuietStartShowsTheCallerTheInfoScreen) {
    ScratchDir dir;
    Caller caller;
    SetUpBoard(dir, caller.line.slavePath);
    PtyRunner door;
    caller.console = &door;
    ASSERT_TRUE(door.Start(BALLOTIX_BIN, {"/M"}, dir.path()));
    ASSERT_TRUE(
        caller.WaitFor("*Ballotix(tm)*  Version 3.50 4/2/94 by the Ballotix team\r\n"
                       "Copyright (c) 1989-94 the Ballotix team. All rights reserved."))
        << caller.received;
    ASSERT_TRUE(
        caller.WaitFor("The SysOp has requested that you vote on the following voting "
                       "booths."))
        << caller.received;
    EXPECT_EQ(caller.received.find("Multi-Compatible"), std::string::npos) << caller.received;
    caller.line.Hangup();
    EXPECT_EQ(door.WaitExit(kPatienceMs), 0) << PtyScreenText(door.Screen());
}

TEST(SerialLineE2E, TheCallerHangingUpEndsTheSessionAtOnce) {
    ScratchDir dir;
    Caller caller;
    SetUpBoard(dir, caller.line.slavePath);
    PtyRunner door;
    caller.console = &door;
    ASSERT_TRUE(door.Start(BALLOTIX_BIN, {}, dir.path()));
    ASSERT_TRUE(caller.WaitFor("Multi-Compatible")) << caller.received;
    caller.line.Send(" ");
    ASSERT_TRUE(caller.WaitFor("Ballotix Command")) << caller.received;

    caller.line.Hangup();
    // The patience is far below the five idle minutes: an end within it is the hang-up's.
    EXPECT_EQ(door.WaitExit(kPatienceMs), 0) << PtyScreenText(door.Screen());
    EXPECT_TRUE(PtyScreenShows(door.Screen(), "Lost carrier, exiting Ballotix..."))
        << PtyScreenText(door.Screen());
    const std::string log = dir.Read("BALLOTIX.LOG");
    EXPECT_NE(log.find("Ballotix: Carrier Lost at"), std::string::npos) << log;
    EXPECT_EQ(log.find("User exiting"), std::string::npos) << log;
}

TEST(SerialLineE2E, ADeviceThatIsNotThereCannotBeOpened) {
    ScratchDir dir;
    SetUpBoard(dir, "/dev/ttyBallotixNoSuchLine");
    PtyRunner door;
    ASSERT_TRUE(door.Start(BALLOTIX_BIN, {}, dir.path()));
    EXPECT_EQ(door.WaitExit(kPatienceMs), 3) << PtyScreenText(door.Screen());
    const std::string screen = PtyScreenText(door.Screen());
    EXPECT_NE(screen.find("Sorry, could not open com port 1. Aborting Ballotix."),
              std::string::npos)
        << screen;
    const std::string log = dir.Read("BALLOTIX.LOG");
    EXPECT_NE(log.find("Could not open com port 1, exiting Ballotix!!\r\n"), std::string::npos)
        << log;
}

// A caller whose side of the line takes nothing more: one who holds XOFF (Ctrl-S), and one
// whose terminal never reads. The door must not wait on such a line byte by byte.
enum class Stall { kXoffHeld, kNeverReads };

const char* NameOf(Stall stall) {
    return stall == Stall::kXoffHeld ? "XoffHeld" : "NeverReads";
}
void PrintTo(Stall stall, std::ostream* os) {
    *os << NameOf(stall);
}
std::string StallName(const ::testing::TestParamInfo<Stall>& info) {
    return NameOf(info.param);
}

// A welcome screen far bigger than the transmit ring and the pty's buffer together: the door
// is still writing it when the line stops taking bytes.
std::string LongWelcomeScreen() {
    std::string screen;
    for (int n = 1; n <= 3000; ++n) {
        const std::string number = std::to_string(10000 + n).substr(1);
        screen += "Welcome line " + number + ": the SysOp's long greeting to every caller\r\n";
    }
    return screen;
}

// The door's waits behind such a line (its timed puts, the time limit, the SysOp's Alt-X)
// are tested in process on the fake clock (tests/door/stalled_line_test.cpp); here the built
// door on a real line sees the stalled caller hang up.
class StalledCallerTest : public ::testing::TestWithParam<Stall> {};

TEST_P(StalledCallerTest, HangingUpOnAHeldLineEndsTheSession) {
    ScratchDir dir;
    Caller caller;
    PtyRunner door;  // the SysOp's console
    SetUpBoard(dir, caller.line.slavePath);
    dir.WriteRaw("BALLOTIX.ANS", LongWelcomeScreen());
    caller.console = &door;
    ASSERT_TRUE(door.Start(BALLOTIX_BIN, {}, dir.path()));
    // The caller takes only the start of it, a read or two, and then holds the line.
    for (int i = 0; i < 600 && caller.received.find("Welcome line 0001") == std::string::npos;
         ++i) {
        caller.received += caller.line.Receive(50, 1);
        door.ReadFor(1);
    }
    ASSERT_NE(caller.received.find("Welcome line 0001"), std::string::npos);
    if (GetParam() == Stall::kXoffHeld) caller.line.Send("\x13");
    door.ReadFor(50);
    caller.line.Hangup();
    EXPECT_EQ(door.WaitExit(kPatienceMs), 0) << PtyScreenText(door.Screen());
    EXPECT_EQ(caller.received.find("Press any key to continue..."), std::string::npos);
    const std::string log = dir.Read("BALLOTIX.LOG");
    EXPECT_NE(log.find("Ballotix: Carrier Lost at"), std::string::npos) << log;
    EXPECT_EQ(log.find("User exiting"), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(Line, StalledCallerTest,
                         ::testing::Values(Stall::kXoffHeld, Stall::kNeverReads), StallName);

}  // namespace
}  // namespace ballotix
