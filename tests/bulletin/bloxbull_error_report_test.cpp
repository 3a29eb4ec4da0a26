// The built bloxbull's run-time error report, as cron mails it: the message, then the file
// that failed and the system's reason.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/harness/program_run.h"
#include "tests/harness/session_harness.h"

namespace ballotix {
namespace {

namespace fs = std::filesystem;

struct ReportCase {
    const char* name;
    const char* bulletin;  // the ASCII bulletin's name
    int exitCode;
    const char* message;  // the first line
    const char* reason;   // after the bulletin's path
};
void PrintTo(const ReportCase& c, std::ostream* os) {
    *os << c.name;
}

class BloxbullErrorReportTest : public ::testing::TestWithParam<ReportCase> {};

TEST_P(BloxbullErrorReportTest, NamesTheFileAndTheReason) {
    const ReportCase& c = GetParam();
    test::ScratchDir dir;
    fs::copy(fs::path(SOURCE_DIR) / "demo", dir.path(), fs::copy_options::recursive);
    ASSERT_EQ(mkdir((dir.path() + "/OLD.TXT").c_str(), 0755), 0);
    ASSERT_EQ(mkfifo((dir.path() + "/FIFO.TXT").c_str(), 0644), 0);
    ASSERT_EQ(symlink("/dev/null", (dir.path() + "/DEV.TXT").c_str()), 0);
    dir.WriteRaw("RO.TXT", "old\r\n");
    ASSERT_EQ(chmod((dir.path() + "/RO.TXT").c_str(), 0444), 0);
    const test::ProgramRun run =
        test::RunProgram(BLOXBULL_BIN, std::string("BALLOTIX.CFG ") + c.bulletin + " B.ANS");
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_EQ(run.err, std::string(c.message) + "\n" + dir.path() + "/" + c.bulletin + ": " +
                           c.reason + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Reports, BloxbullErrorReportTest,
    ::testing::Values(ReportCase{"MissingDirectory", "NODIR/B.TXT", 3,
                                 "BLOXBULL: Path not found (run-time error 3) in NODIR/B.TXT",
                                 "No such file or directory"},
                      ReportCase{"BulletinIsADirectory", "OLD.TXT", 5,
                                 "BLOXBULL: File access denied (run-time error 5) in OLD.TXT",
                                 "Is a directory"},
                      // A FIFO or device is no file to replace, and says so.
                      ReportCase{"BulletinIsAFifo", "FIFO.TXT", 5,
                                 "BLOXBULL: File access denied (run-time error 5) in FIFO.TXT",
                                 "not a regular file"},
                      ReportCase{"BulletinIsALinkToADevice", "DEV.TXT", 5,
                                 "BLOXBULL: File access denied (run-time error 5) in DEV.TXT",
                                 "not a regular file"},
                      ReportCase{"BulletinIsReadOnly", "RO.TXT", 5,
                                 "BLOXBULL: File access denied (run-time error 5) in RO.TXT",
                                 "Permission denied"}),
    [](const ::testing::TestParamInfo<ReportCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ballotix
