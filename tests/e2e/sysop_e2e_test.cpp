// The built door under a pseudo-terminal that is the SysOp's console: the status bar, Alt-X
// ending a local session, and Alt-J handing the terminal to the SysOp's shell and back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/harness/pty_runner.h"
#include "tests/harness/session_harness.h"
#include "tests/harness/text_shape.h"

namespace ballotix {
namespace {

using test::LooksLike;
using test::PtyRunner;
using test::PtyScreenRow;
using test::PtyScreenText;
using test::ScratchDir;

constexpr int kWaitMs = 10000;
const std::string kRule(78, '\xC4');

// Removes an environment variable for the test's lifetime (the door inherits the rest).
class Unset {
  public:
    explicit Unset(const char* name) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        unsetenv(name);
    }
    ~Unset() {
        if (old_) setenv(name_, old_->c_str(), 1);
    }
    Unset(const Unset&) = delete;
    Unset& operator=(const Unset&) = delete;

  private:
    const char* name_;
    std::optional<std::string> old_;
};

struct Door {
    ScratchDir dir;
    PtyRunner pty;
    Door() {
        for (const auto& entry : std::filesystem::directory_iterator(SOURCE_DIR "/demo")) {
            std::filesystem::copy_file(entry.path(),
                                       std::filesystem::path(dir.path()) / entry.path().filename());
        }
    }
    bool Shows(std::string_view text) { return pty.WaitForScreen(text, kWaitMs); }
    // The door waits at prompt: only now may keys be typed (keys typed on the console while
    // the door writes are dropped).
    bool AtPrompt(std::string_view prompt) { return pty.WaitForPrompt(prompt, kWaitMs); }
    std::string Screen() const { return PtyScreenText(pty.Screen()); }
    // From the start to the pause after the banner, where the status bar is up.
    void StartToBanner() {
        ASSERT_TRUE(pty.Start(BALLOTIX_BIN, {"/T"}, dir.path()));
        ASSERT_TRUE(AtPrompt("Enter user name to use [Enter=quit]:"));
        pty.Write("bob\r");
        ASSERT_TRUE(Shows("Okay. All records will be recorded using the name BOB."));
        ASSERT_TRUE(AtPrompt("Press any key to continue..."));
        pty.Write(" ");
        ASSERT_TRUE(Shows("The Multi-Compatible BBS Voting System"));
        ASSERT_TRUE(Shows("Press [Alt-H] for help"));
        ASSERT_TRUE(AtPrompt("Press any key to continue..."));
    }
    void ExpectStatusBar() {
        const std::string row24 =
            "BOB                           Ballotix(tm) v3.50            (Local)  S=100";
        // The bar may be drawn a frame after the text before it: wait for it, then check.
        pty.WaitForScreen(row24, kWaitMs);
        pty.WaitForScreen("Press [Alt-H] for help", kWaitMs);
        EXPECT_EQ(PtyScreenRow(pty.Screen(), 24), row24) << Screen();
        const std::string row25 = PtyScreenRow(pty.Screen(), 25);
        EXPECT_TRUE(LooksLike(row25, "Press [Alt-H] for help" + std::string(47, ' ') + "##:## @m"))
            << row25;
    }
    void ExpectDisconnectLogged() const {
        const std::string log = dir.Read("BALLOTIX.LOG");
        ASSERT_TRUE(log.starts_with(kRule + "\r\n")) << log;
        const size_t header = kRule.size() + 2;
        const size_t end = log.find("\r\n", header);
        ASSERT_NE(end, std::string::npos) << log;
        EXPECT_TRUE(LooksLike(log.substr(header, end + 2 - header),
                              "*Ballotix* 3.50: [BOB on at ##:## @m on ## @@@ ####]\r\n"))
            << log;
        EXPECT_TRUE(LooksLike(log.substr(end + 2),
                              "SysOp disconnected user at ##:## @m\r\n" + kRule + "\r\n"))
            << log;
    }
};

TEST(SysOpE2E, AltXEndsALocalSessionWithExitZero) {
    Door door;
    door.StartToBanner();
    door.ExpectStatusBar();
    door.pty.Write("\x1bx");  // Alt-X: the terminal sends ESC and the letter
    EXPECT_EQ(door.pty.WaitExit(kWaitMs), 0) << door.Screen();
    EXPECT_NE(door.pty.Output().find("Local user disconnected (program terminated)..."),
              std::string::npos)
        << door.Screen();
    door.ExpectDisconnectLogged();
}

TEST(SysOpE2E, AltJRunsTheSysOpsShellAndComesBackRaw) {
    Unset comspec("COMSPEC");
    Door door;
    // The SysOp's own shell, which says so, not the /bin/sh the door falls back on.
    const std::string shell = door.dir.path() + "/sysop-shell";
    door.dir.WriteRaw("sysop-shell", "#!/bin/sh\necho started-from-SHELL\nexec /bin/sh \"$@\"\n");
    std::filesystem::permissions(shell, std::filesystem::perms::owner_all);
    door.pty.env.emplace_back("SHELL", shell);
    door.pty.env.emplace_back("PS1", "shell$ ");
    door.StartToBanner();
    door.pty.Write("\x1bj");  // Alt-J
    ASSERT_TRUE(door.Shows("Ballotix DOS shell.")) << door.Screen();
    ASSERT_TRUE(door.Shows("started-from-SHELL")) << door.Screen();
    ASSERT_TRUE(door.Shows("shell$")) << door.Screen();
    // A cooked terminal: the line is edited and echoed by the terminal, ended by Enter.
    door.pty.Write("stty -a; echo marker-$((6*7)); pwd\r");
    ASSERT_TRUE(door.pty.WaitForOutput("marker-42", kWaitMs)) << door.pty.Output();
    const std::string& out = door.pty.Output();
    const size_t mark = out.find("marker-42");
    const std::string shellSaw = out.substr(0, mark);
    EXPECT_NE(shellSaw.find(" icanon"), std::string::npos) << shellSaw;
    EXPECT_EQ(shellSaw.find("-icanon"), std::string::npos) << shellSaw;
    EXPECT_NE(shellSaw.find(" echo "), std::string::npos) << shellSaw;
    ASSERT_TRUE(door.pty.WaitForOutput(door.dir.path() + "\r\n", kWaitMs)) << out;
    // The SysOp leaves from somewhere else; the door stays where it was.
    door.pty.Write("cd / && exit\r");
    ASSERT_TRUE(door.AtPrompt("Thanks for waiting.")) << door.Screen();
    EXPECT_EQ(door.Screen().find("shell$"), std::string::npos) << door.Screen();
    door.ExpectStatusBar();
    // Raw again: one key without Enter answers the pause the shell interrupted.
    door.pty.Write(" ");
    ASSERT_TRUE(door.AtPrompt("Ballotix Command [?=help]:")) << door.Screen();
    door.pty.Write("\x1bx");
    EXPECT_EQ(door.pty.WaitExit(kWaitMs), 0) << door.Screen();
    // The log went to the door's own directory.
    door.ExpectDisconnectLogged();
    EXPECT_FALSE(std::filesystem::exists("/BALLOTIX.LOG"));
}

}  // namespace
}  // namespace ballotix
