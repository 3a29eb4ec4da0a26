// The SysOp's shell from the door's side: what the caller is told, the messages on the local
// screen, the port suspended around the child, the directory and the status bar afterwards.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <optional>
#include <string>

#include "door/session/door_context.h"
#include "door/session/sysop_keys.h"
#include "door/startup.h"
#include "term/prompts.h"
#include "term/screen_model.h"
#include "term/terminal.h"
#include "tests/harness/session_harness.h"

namespace ballotix {
namespace {

using test::SessionHarness;
using test::Visible;

// Sets or removes an environment variable for the test's lifetime.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    const char* name_;
    std::optional<std::string> old_;
};

std::string Cwd() {
    char buffer[PATH_MAX];
    return getcwd(buffer, sizeof buffer) ? buffer : "";
}

void StartRemote(SessionHarness& h, ShellSetting shell = ShellSetting::kOn) {
    h.ConnectCaller("TOM", 25);
    h.ctx.settings.shell = shell;
    h.ctx.config.bbsType = 2;
    InstallSessionHooks(h.ctx);
    BuildStatusInfo(h.ctx, 2400);
    DrawStatusLine(h.ctx.term, h.ctx.status);
}

struct ShellCase {
    const char* name;
    std::optional<std::string> comspec;  // a name in the scratch directory when it has no '/'
    std::optional<std::string> shell;
    const char* errorLine;  // on the local screen; nullptr: the shell ran
};
void PrintTo(const ShellCase& c, std::ostream* os) {
    *os << c.name;
}

class DosShellTest : public ::testing::TestWithParam<ShellCase> {};

TEST_P(DosShellTest, TellsTheCallerAndComesBack) {
    const ShellCase& c = GetParam();
    SessionHarness h;
    h.dir.WriteRaw("PLAIN.TXT", "not a program\n");
    chmod((h.dir.path() + "/PLAIN.TXT").c_str(), 0644);
    std::optional<std::string> comspec = c.comspec;
    if (comspec && !comspec->empty() && comspec->find('/') == std::string::npos) {
        comspec = h.dir.path() + "/" + *comspec;
    }
    ScopedEnv comspecEnv("COMSPEC", comspec);
    ScopedEnv shellEnv("SHELL", c.shell);
    StartRemote(h);
    Terminal& t = h.ctx.term;
    const std::string directory = Cwd();
    // The help on the bar first: the shell's end draws the status bar again.
    h.script.PressExtended(kScanAltH);
    h.script.PressExtended(kScanAltJ);
    h.script.Type("k");
    uint8_t key = 0;
    EXPECT_EQ(h.Call([&] { key = PromptKey({t, 1}, ""); }), 0);
    EXPECT_EQ(key, 'k');

    EXPECT_EQ(Visible(h.port.sent),
              Visible("\x1b[1;37mPlease wait a moment...\r\n\x1b[1;37mThanks for waiting."));
    EXPECT_GE(h.clock.MonotonicMs(), 50);
    if (c.errorLine != nullptr) {
        EXPECT_EQ(RowText(t.screen, 1), "Please wait a moment...");
        EXPECT_EQ(RowText(t.screen, 2), "Ballotix DOS shell.");
        EXPECT_EQ(CellAt(t.screen, 1, 2).attr & 0x0F, 13);  // light magenta
        EXPECT_EQ(RowText(t.screen, 3), c.errorLine);
        EXPECT_EQ(CellAt(t.screen, 1, 3).attr & 0x0F, 4);  // red
        EXPECT_EQ(RowText(t.screen, 4), "Thanks for waiting.");
    } else {
        // The shell's screen is gone; only the greeting back is there.
        EXPECT_EQ(RowText(t.screen, 1), "Thanks for waiting.");
        EXPECT_EQ(RowText(t.screen, 2), "");
    }
    EXPECT_EQ(RowText(t.screen, 24),
              "TOM                           Ballotix(tm) v3.50            B=2400   S=25");
    EXPECT_TRUE(t.screen.cursorVisible);
    // The port was suspended around the child and is active again.
    EXPECT_EQ(h.port.saveCount, 1);
    EXPECT_EQ(h.port.restoreCount, 1);
    EXPECT_TRUE(h.port.active);
    EXPECT_EQ(Cwd(), directory);
    EXPECT_FALSE(h.ctx.status.inShell);
}

INSTANTIATE_TEST_SUITE_P(
    Shells, DosShellTest,
    ::testing::Values(ShellCase{"ComspecRuns", "/bin/true", std::nullopt, nullptr},
                      // Without COMSPEC the SysOp's own shell; without that too /bin/sh, which
                      // finds no terminal in a test and ends at once.
                      ShellCase{"ShellWithoutComspec", std::nullopt, "/bin/true", nullptr},
                      ShellCase{"EmptyComspecIsUnset", "", "/bin/true", nullptr},
                      ShellCase{"BinShLast", std::nullopt, std::nullopt, nullptr},
                      ShellCase{"MissingProgram", "/no/such/command.com", std::nullopt,
                                "Dos Error: 2. Shell not possible, resuming program."},
                      ShellCase{"NotExecutable", "PLAIN.TXT", std::nullopt,
                                "Dos Error: 5. Shell not possible, resuming program."}),
    [](const ::testing::TestParamInfo<ShellCase>& info) { return std::string(info.param.name); });

TEST(DosShell, FromTheChatTheChatColourComesBack) {
    ScopedEnv comspec("COMSPEC", "/bin/true");
    SessionHarness h;
    StartRemote(h);
    Terminal& t = h.ctx.term;
    h.script.PressExtended(kScanAltC);
    h.script.PressExtended(kScanAltJ);
    h.script.TypeLocal("\x1b");
    h.script.Type("k");
    EXPECT_EQ(h.Call([&] { PromptKey({t, 1}, ""); }), 0);
    EXPECT_NE(h.port.sent.find("\x1b[1;37mThanks for waiting.\x1b[1;36m\x1b[1;37m\r\nThe SysOp has "
                               "left the building..."),
              std::string::npos)
        << Visible(h.port.sent);
}

// In a session a BBS started the shell is off until the SysOp turns it on: Alt-J only says
// so on the local screen, and the caller learns nothing of it.
TEST(DosShell, OffInABbsSessionUnlessTurnedOn) {
    ScopedEnv comspec("COMSPEC", "/bin/true");
    SessionHarness h;
    StartRemote(h, ShellSetting::kOff);
    h.script.PressExtended(kScanAltJ);
    h.script.Type("k");
    uint8_t key = 0;
    EXPECT_EQ(h.Call([&] { key = PromptKey({h.ctx.term, 1}, ""); }), 0);
    EXPECT_EQ(key, 'k');
    EXPECT_EQ(h.port.sent, "");
    EXPECT_EQ(h.port.saveCount, 0);
    EXPECT_NE(
        h.ScreenText().find("DOS shell is off: shell = yes in [door] of BALLOTIX.INI turns it on."),
        std::string::npos)
        << h.ScreenText();
    EXPECT_EQ(h.ScreenHistory().find("Ballotix DOS shell."), std::string::npos);
}

// The test mode is the SysOp's own session: the shell works without the setting.
TEST(DosShell, LocalSessionTouchesNoPort) {
    ScopedEnv comspec("COMSPEC", "/bin/true");
    SessionHarness h;
    h.ctx.options.testMode = true;
    h.ctx.term.LocalMode = true;
    h.ctx.caller.name = "BOB";
    h.ctx.caller.timeLimit = 100;
    InstallSessionHooks(h.ctx);
    BuildStatusInfo(h.ctx, 0);
    DrawStatusLine(h.ctx.term, h.ctx.status);
    h.script.PressExtended(kScanAltJ);
    h.script.Type("k");
    EXPECT_EQ(h.Call([&] { PromptKey({h.ctx.term, 1}, ""); }), 0);
    EXPECT_EQ(h.port.saveCount, 0);
    EXPECT_EQ(h.port.sent, "");
    EXPECT_EQ(RowText(h.ctx.term.screen, 1), "Thanks for waiting.");
}

}  // namespace
}  // namespace ballotix
