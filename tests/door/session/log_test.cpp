#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "door/session/log.h"
#include "tests/harness/session_harness.h"

namespace ballotix {
namespace {

using test::SessionHarness;

TEST(LogRule, Is78HorizontalLines) {
    EXPECT_EQ(LogRule(), std::string(78, '\xC4'));
}

TEST(WriteLog, AppendsOneLinePerEntryCutTo80) {
    SessionHarness h;
    h.dir.WriteRaw("BALLOTIX.LOG", "earlier\r\n");
    const std::string longEntry(79, 'a');
    EXPECT_EQ(h.Call([&] {
        WriteLog(h.ctx, "first");
        WriteLog(h.ctx, longEntry + "bc");
        WriteLog(h.ctx, longEntry + "b");
        WriteLog(h.ctx, "");
    }),
              0);
    EXPECT_EQ(h.dir.Read("BALLOTIX.LOG"),
              "earlier\r\nfirst\r\n" + longEntry + "b\r\n" + longEntry + "b\r\n\r\n");
}

TEST(WriteLog, ConfiguredFileIsUsed) {
    SessionHarness h;
    h.dir.WriteRaw("logs/.keep", "");
    h.ctx.config.logFile = "logs\\DOOR.LOG";
    EXPECT_EQ(h.Call([&] { WriteLog(h.ctx, "entry"); }), 0);
    EXPECT_EQ(h.dir.Read("logs/DOOR.LOG"), "entry\r\n");
    EXPECT_FALSE(h.dir.Exists("BALLOTIX.LOG"));
}

TEST(WriteLog, LoggingOffTouchesNothing) {
    SessionHarness h;
    h.ctx.options.logEnabled = false;
    h.ctx.config.logFile = "missing\\DOOR.LOG";  // would need the fallback if it were used
    EXPECT_EQ(h.Call([&] { WriteLog(h.ctx, "entry"); }), 0);
    EXPECT_FALSE(h.dir.Exists("BALLOTIX.LOG"));
    EXPECT_FALSE(h.dir.Exists("missing"));
}

TEST(WriteLog, UnwritableConfiguredFileFallsBackForEveryEntry) {
    SessionHarness h;
    h.ctx.config.logFile = "nodir\\DOOR.LOG";
    EXPECT_EQ(h.Call([&] {
        WriteLog(h.ctx, "one");
        WriteLog(h.ctx, "two");
    }),
              0);
    EXPECT_EQ(h.dir.Read("BALLOTIX.LOG"),
              "Error: Can't create log file nodir\\DOOR.LOG.\r\none\r\n"
              "Error: Can't create log file nodir\\DOOR.LOG.\r\ntwo\r\n");
}

// The line that says why is an entry like any other: cut to 80 characters.
TEST(WriteLog, FallbackLineIsCutLikeEveryEntry) {
    SessionHarness h;
    h.ctx.config.logFile = "nodir\\" + std::string(60, 'L');  // 66, the longest configured
    EXPECT_EQ(h.Call([&] { WriteLog(h.ctx, "one"); }), 0);
    const std::string why = "Error: Can't create log file " + h.ctx.config.logFile + ".";
    ASSERT_GT(why.size(), 80u);
    EXPECT_EQ(h.dir.Read("BALLOTIX.LOG"), why.substr(0, 80) + "\r\none\r\n");
}

TEST(WriteLog, NoWritableLogIsARunError) {
    SessionHarness h;
    // A directory where the fallback log should be: neither file can be written.
    ASSERT_EQ(mkdir((h.dir.path() + "/BALLOTIX.LOG").c_str(), 0755), 0);
    for (const std::string configured : {"", "nodir\\DOOR.LOG"}) {
        h.ctx.config.logFile = configured;
        // The run-time error ends the door with its number: access denied, as DOS reports it
        // for a directory.
        EXPECT_EQ(h.Call([&] { WriteLog(h.ctx, "entry"); }), 5) << configured;
    }
}

}  // namespace
}  // namespace ballotix
