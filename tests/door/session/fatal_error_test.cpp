#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/halt.h"
#include "door/session/door_context.h"
#include "door/session/fatal_error.h"
#include "door/session/log.h"
#include "door/startup.h"
#include "tests/door/session/session_test_util.h"
#include "tests/harness/session_harness.h"

namespace ballotix {
namespace {

using test::Lines;
using test::SessionHarness;

TEST(RunErrorText, Table) {
    const std::pair<int, const char*> cases[] = {
        {2, "File not found"},
        {3, "Path not found"},
        {5, "File access denied"},
        {17, "Cannot rename across drives"},
        {100, "Disk read error"},
        {102, "File not assigned"},
        {106, "Error in numeric format"},
        {150, "Disk is write protected"},
        {162, "Hardware failure/Share violation"},
        {200, "Division by zero"},
        {209, "Overlay file read error"},
        // Numbers the table lacks.
        {0, "Unknown error"},
        {1, "Unknown error"},
        {101, "Disk write error"},
        {163, "Unknown error"},
        {210, "Unknown error"},
        {-2, "Unknown error"},
    };
    for (const auto& [number, text] : cases) EXPECT_EQ(RunErrorText(number), text) << number;
    // A number the table lacks takes the system's text when the errno is known; the table's
    // own texts stay.
    EXPECT_EQ(RunErrorText(101, ENOSPC), "No space left on device");
    EXPECT_EQ(RunErrorText(5, EACCES), "File access denied");
}

// The line that names what failed: the file and the system's reason.
TEST(RunErrorDetail, NamesTheFileAndTheReason) {
    struct Case {
        const char* name;
        RunError error;
        const char* expected;
    };
    const Case cases[] = {
        {"PathAndErrno",
         {5, "/srv/bbs/BALLOTIX.LOG", EACCES},
         "/srv/bbs/BALLOTIX.LOG: Permission denied"},
        {"FullDisk", {101, "/srv/bbs/data", ENOSPC}, "/srv/bbs/data: No space left on device"},
        // The throw site knew the file but not the errno: the number's usual reason.
        {"PathOnly", {2, "/srv/bbs/A.VTE", 0}, "/srv/bbs/A.VTE: No such file or directory"},
        // No system reason at all: the table's text.
        {"NotANumber", {106, "/srv/bbs/DOOR.SYS", 0}, "/srv/bbs/DOOR.SYS: Error in numeric format"},
        {"ErrnoOnly", {100, "", EIO}, "Input/output error"},
        {"Nothing", {201, "", 0}, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RunErrorDetail(c.error, RunErrorText(c.error.number)), c.expected) << c.name;
    }
}

// A relative path is named from the current directory, so the SysOp knows which node's file.
TEST(RunErrorDetail, RelativePathsAreNamedWhole) {
    SessionHarness h;  // its scratch directory is the current one
    RunError caught{0, {}, 0};
    try {
        RaiseRunError(5, "BALLOTIX.LOG", EACCES);
    } catch (const RunError& error) {
        caught = error;
    }
    EXPECT_EQ(caught.number, 5);
    EXPECT_EQ(caught.path, h.dir.path() + "/BALLOTIX.LOG");
    EXPECT_EQ(caught.osError, EACCES);
}

// What the exit procedure reports for an error with its file: one more line in the log and
// on the screen, one entry in the system log, nothing to the caller.
TEST(FatalErrorReport, NamesTheFileAndTheReasonEverywhereButTheLine) {
    SessionHarness h;
    std::vector<std::string> systemLog;
    h.ctx.systemLog = [&](std::string_view text) { systemLog.emplace_back(text); };
    h.ConnectCaller("BOB", 10);
    h.ctx.options.dropPath = "/sbbs/node3/";
    InstallSessionHooks(h.ctx);
    EXPECT_EQ(h.Call([&] { RaiseRunError(5, "/srv/bbs/BALLOTIX.CFG", EACCES); }), 5);
    EXPECT_EQ(h.dir.Read("BALLOTIX.LOG"),
              Lines({"! Fatal Error Occurred", "! The error was identified as: File access denied",
                     "! /srv/bbs/BALLOTIX.CFG: Permission denied",
                     "! Please contact the author if you cannot remedy the problem.", "~~~~~~~~"}));
    EXPECT_NE(h.ScreenText().find("Runtime error 5 at Ballotix.\n"
                                  "/srv/bbs/BALLOTIX.CFG: Permission denied"),
              std::string::npos)
        << h.ScreenText();
    EXPECT_EQ(systemLog, std::vector<std::string>{
                             "node /sbbs/node3/: Runtime error 5 at Ballotix. File access denied; "
                             "/srv/bbs/BALLOTIX.CFG: Permission denied"});
    EXPECT_EQ(h.port.sent, "");
}

struct ReportCase {
    int number;
    const char* text;
};
void PrintTo(const ReportCase& c, std::ostream* os) {
    *os << "Error" << c.number;
}

class FatalErrorReportTest : public ::testing::TestWithParam<ReportCase> {};

TEST_P(FatalErrorReportTest, LogsReportsAndEndsWithTheNumber) {
    const ReportCase& c = GetParam();
    SessionHarness h;
    h.ConnectCaller("BOB", 10);
    InstallSessionHooks(h.ctx);
    EXPECT_EQ(h.Call([&] { RaiseRunError(c.number); }), c.number);
    EXPECT_EQ(
        h.dir.Read("BALLOTIX.LOG"),
        Lines({"! Fatal Error Occurred", std::string("! The error was identified as: ") + c.text,
               "! Please contact the author if you cannot remedy the problem.", "~~~~~~~~"}));
    const std::string screen = h.ScreenText();
    EXPECT_NE(screen.find("Uh-Oh! A Fatal Error Has Occurred!"), std::string::npos);
    EXPECT_NE(screen.find("If you can not rememdy the problem, please contact"), std::string::npos);
    EXPECT_NE(screen.find("Please report this information to the author:"), std::string::npos);
    EXPECT_NE(screen.find("Runtime error " + std::to_string(c.number) + " at Ballotix."),
              std::string::npos);
    EXPECT_EQ(h.ctx.term.bellCount, 1);
    // Nothing of the report goes to the caller, whose line is left up.
    EXPECT_EQ(h.port.sent, "");
    EXPECT_FALSE(h.port.open);
    EXPECT_FALSE(h.port.dropLinesOnClose);
    EXPECT_EQ(h.port.closeCount, 1);
}

INSTANTIATE_TEST_SUITE_P(Numbers, FatalErrorReportTest,
                         ::testing::Values(ReportCase{106, "Error in numeric format"},
                                           ReportCase{2, "File not found"},
                                           ReportCase{101, "Disk write error"}),
                         [](const auto& info) {
                             return "Error" + std::to_string(info.param.number);
                         });

TEST(FatalErrorReport, ReportIsShownWhenNoLogCanBeWritten) {
    // A directory where the log should be: the log write fails inside the report as well.
    struct Case {
        const char* name;
        std::function<void(DoorContext&)> body;
        int exitCode;
    };
    const Case cases[] = {
        // The original error keeps its number; the failing log does not replace it.
        {"ErrorElsewhere", [](DoorContext&) { RaiseRunError(106); }, 106},
        // The log write itself is the failure: access denied, as DOS reports a directory.
        {"ErrorInTheLog", [](DoorContext& ctx) { WriteLog(ctx, "entry"); }, 5},
    };
    for (const Case& c : cases) {
        SessionHarness h;
        ASSERT_EQ(mkdir((h.dir.path() + "/BALLOTIX.LOG").c_str(), 0755), 0);
        h.ConnectCaller("BOB", 10);
        InstallSessionHooks(h.ctx);
        EXPECT_EQ(h.Call([&] { c.body(h.ctx); }), c.exitCode) << c.name;
        const std::string screen = h.ScreenText();
        EXPECT_NE(screen.find("Uh-Oh! A Fatal Error Has Occurred!"), std::string::npos)
            << c.name << "\n"
            << screen;
        EXPECT_NE(screen.find("Runtime error " + std::to_string(c.exitCode) + " at Ballotix."),
                  std::string::npos)
            << c.name;
        EXPECT_FALSE(h.port.open) << c.name;
        EXPECT_FALSE(h.port.dropLinesOnClose) << c.name;
    }
}

// The log that cannot be written is named in the report, with the system's reason.
TEST(FatalErrorReport, AFailedLogWriteNamesTheLog) {
    SessionHarness h;
    ASSERT_EQ(mkdir((h.dir.path() + "/BALLOTIX.LOG").c_str(), 0755), 0);
    h.ConnectCaller("BOB", 10);
    InstallSessionHooks(h.ctx);
    EXPECT_EQ(h.Call([&] { WriteLog(h.ctx, "entry"); }), 5);
    EXPECT_NE(h.ScreenText().find(h.dir.path() + "/BALLOTIX.LOG: Is a directory"),
              std::string::npos)
        << h.ScreenText();
}

TEST(FatalErrorReport, NormalEndClosesThePortAndReportsNothing) {
    SessionHarness h;
    h.ConnectCaller("BOB", 10);
    InstallSessionHooks(h.ctx);
    EXPECT_EQ(h.Call([&] { Halt(0); }), 0);
    EXPECT_FALSE(h.port.open);
    EXPECT_FALSE(h.port.dropLinesOnClose);
    EXPECT_EQ(h.port.closeCount, 1);
    EXPECT_FALSE(h.dir.Exists("BALLOTIX.LOG"));
    EXPECT_EQ(h.ScreenText().find("Fatal"), std::string::npos);
}

TEST(FatalErrorReport, PreviousExitProcedureRunsAfterIt) {
    SessionHarness h;
    std::string order;
    h.ctx.exitProcedure = [&](int number) { order += "previous " + std::to_string(number); };
    InstallSessionHooks(h.ctx);
    h.ctx.options.logEnabled = false;
    EXPECT_EQ(h.Call([&] { RaiseRunError(106); }), 106);
    EXPECT_EQ(order, "previous 106");
    EXPECT_NE(h.ScreenText().find("Runtime error 106 at Ballotix."), std::string::npos);
}

TEST(AbortSession, ConnectedCallerIsToldAndKeepsTheLine) {
    SessionHarness h;
    h.ConnectCaller("BOB", 10);
    h.ctx.term.AnsiEnabled = false;
    InstallSessionHooks(h.ctx);
    const std::string message = "Invalid BBS program type: #7" + std::string(60, '!');
    EXPECT_EQ(h.Call([&] { AbortSession(h.ctx, message, 2); }), 2);
    EXPECT_EQ(h.port.sent, "\x07\r\n" + message.substr(0, 80) + "\r\n\r\n");
    // The session's log ends with why it ended.
    EXPECT_EQ(h.dir.Read("BALLOTIX.LOG"), Lines({message.substr(0, 80), LogRule()}));
    EXPECT_FALSE(h.port.open);
    EXPECT_FALSE(h.port.dropLinesOnClose);
    EXPECT_EQ(h.port.closeCount, 1);  // closed once, not again by the exit procedure
}

TEST(AbortSession, WithoutACallerTellsTheScreenAndTheLog) {
    SessionHarness h;
    h.ctx.term.LocalMode = true;
    InstallSessionHooks(h.ctx);
    EXPECT_EQ(h.Call([&] { AbortSession(h.ctx, "Can't find BLOXLEV.INF, aborting Ballotix.", 1); }),
              1);
    EXPECT_EQ(h.dir.Read("BALLOTIX.LOG"),
              Lines({"Can't find BLOXLEV.INF, aborting Ballotix.", LogRule()}));
    EXPECT_NE(h.ScreenText().find("\nCan't find BLOXLEV.INF, aborting Ballotix.\n"),
              std::string::npos);
    EXPECT_EQ(h.port.sent, "");
}

}  // namespace
}  // namespace ballotix
