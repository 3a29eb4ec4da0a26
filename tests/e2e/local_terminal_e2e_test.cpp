// The SysOp's own terminal under a local session: a paste longer than the keyboard buffer
// arrives whole, and a terminal that goes away ends the session at once, logged.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/harness/pty_runner.h"
#include "tests/harness/session_harness.h"

namespace ballotix {
namespace {

using test::PtyRunner;
using test::ScratchDir;

constexpr int kWaitMs = 10000;

struct LocalDoor {
    ScratchDir dir;
    PtyRunner pty;
    LocalDoor() {
        for (const auto& entry : std::filesystem::directory_iterator(SOURCE_DIR "/demo")) {
            std::filesystem::copy_file(entry.path(),
                                       std::filesystem::path(dir.path()) / entry.path().filename());
        }
    }
    bool Shows(std::string_view text) { return pty.WaitForScreen(text, kWaitMs); }
    // The door waits at prompt: only now may keys be typed (keys typed on the console while
    // the door writes are dropped).
    bool AtPrompt(std::string_view prompt) { return pty.WaitForPrompt(prompt, kWaitMs); }
};

TEST(LocalTerminalE2E, PastedNameLongerThanTheKeyBufferArrivesWhole) {
    LocalDoor door;
    ASSERT_TRUE(door.pty.Start(BALLOTIX_BIN, {"/T"}, door.dir.path()));
    ASSERT_TRUE(door.AtPrompt("Enter user name to use [Enter=quit]:"));
    door.pty.Write("ABCDEFGHIJKLMNOPQRST\r");  // one write: the terminal delivers it at once
    EXPECT_TRUE(
        door.Shows("Okay. All records will be recorded using the name "
                   "ABCDEFGHIJKLMNOPQRST."))
        << PtyScreenText(door.pty.Screen());
}

TEST(LocalTerminalE2E, ClosedTerminalEndsTheSessionAtOnce) {
    LocalDoor door;
    ASSERT_TRUE(door.pty.Start(BALLOTIX_BIN, {"/T"}, door.dir.path()));
    ASSERT_TRUE(door.AtPrompt("Enter user name to use [Enter=quit]:"));
    door.pty.Write("bob\r");
    ASSERT_TRUE(door.Shows("Okay. All records will be recorded using the name BOB."));
    ASSERT_TRUE(door.AtPrompt("Press any key to continue..."));
    door.pty.Write(" ");
    ASSERT_TRUE(door.Shows("The Multi-Compatible BBS Voting System"));
    ASSERT_TRUE(door.AtPrompt("Press any key to continue..."));
    door.pty.Write(" ");
    ASSERT_TRUE(door.Shows("Ballotix Command [?=help]:"));

    door.pty.HangUp();
    // Well inside the five minutes of the inactivity limit.
    EXPECT_EQ(door.pty.WaitExit(kWaitMs), 0);
    const std::string log = door.dir.Read("BALLOTIX.LOG");
    const std::string rule(78, '\xC4');
    const size_t closed = log.rfind("Ballotix: Local terminal closed at ");
    ASSERT_NE(closed, std::string::npos) << log;
    EXPECT_TRUE(log.ends_with(rule + "\r\n")) << log;
    EXPECT_EQ(log.find("\r\n", closed) + 2, log.size() - rule.size() - 2) << log;
}

TEST(LocalTerminalE2E, WithoutUtf8TheConsoleSendsOnlyAsciiOneColumnACell) {
    LocalDoor door;
    door.pty.env = {{"LANG", "C"}};
    ASSERT_TRUE(door.pty.Start(BALLOTIX_BIN, {"/T"}, door.dir.path()));
    struct Step {
        std::string prompt, keys;
    } steps[] = {
        {"Enter user name to use [Enter=quit]:", "bob\r"},
        {"Press any key to continue...", " "},
        {"Press any key to continue...", " "},
        {"Ballotix Command [?=help]:", "R"},
        {"Which Booth?", "1\r"},
        {"G)raph Results", "G"},
    };
    for (const Step& step : steps) {
        ASSERT_TRUE(door.AtPrompt(step.prompt)) << step.prompt << "\n"
                                                << PtyScreenText(door.pty.Screen());
        door.pty.Write(step.keys);
    }
    ASSERT_TRUE(door.AtPrompt("Press any key to continue...")) << PtyScreenText(door.pty.Screen());
    const std::string& out = door.pty.Output();
    for (size_t i = 0; i < out.size(); ++i) {
        ASSERT_LT(static_cast<uint8_t>(out[i]), 128) << "at " << i << ": " << out.substr(i, 20);
    }
    // The bars of the graph, full blocks on a PC, are drawn with a stand-in of one column.
    EXPECT_NE(PtyScreenText(door.pty.Screen()).find("###"), std::string::npos)
        << PtyScreenText(door.pty.Screen());
}

}  // namespace
}  // namespace ballotix
