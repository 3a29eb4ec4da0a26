// Texts for the SysOp while the door runs headless: copied to the diagnostic descriptor as
// plain lines, and never to the caller.
#include "door/session/local_screen.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "door/session/fatal_error.h"
#include "door/startup.h"
#include "tests/harness/session_harness.h"

namespace ballotix {
namespace {

// Runs local-screen texts against a session whose diagnostic descriptor is the write end of a
// pipe, so a test can read back what would reach standard error. SetUp connects the pipe before
// each test body, and Diagnostics drains it, so a second call returns only what was written since
// the first. The last test needs no session and checks how the descriptor is chosen.
class HeadlessTextTest : public ::testing::Test {
  public:
    test::SessionHarness h;
    int pipeFds[2] = {-1, -1};
    void SetUp() override {
        // Non-blocking, so that reading an empty pipe fails at once and ends the loop in
        // Diagnostics; a blocking read would hang, as the write end stays open.
        ASSERT_EQ(pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK), 0);
        h.ctx.term.diagnosticFd = pipeFds[1];
    }
    void TearDown() override {
        close(pipeFds[0]);
        close(pipeFds[1]);
    }
    std::string Diagnostics() {
        std::string text;
        char buffer[4096];
        for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, n);
        return text;
    }
};

TEST_F(HeadlessTextTest, FailureLinesArePlainText) {
    // The bell and the carriage return are dropped from the copy, while an empty text still yields
    // its newline.
    LocalFailureLine(h.ctx.term, "\x07Sorry, no carrier.\r");
    LocalFailureLine(h.ctx.term, "");
    EXPECT_EQ(Diagnostics(), "Sorry, no carrier.\n\n");
    EXPECT_EQ(RowText(h.ctx.term.screen, 1), "Sorry, no carrier.");
}

// What only informs (the channel number, the carrier-loss lines) stays on the local screen:
// a normal end leaves standard error empty.
TEST_F(HeadlessTextTest, InformationStaysOnTheScreen) {
    LocalWrite(h.ctx.term, "1");
    LocalWriteLine(h.ctx.term, "");
    // Lands on row 2 because the empty line before it ended the row holding "1".
    LocalWriteLine(h.ctx.term, "Taking modem off-hook...");
    EXPECT_EQ(Diagnostics(), "");
    EXPECT_EQ(RowText(h.ctx.term.screen, 2), "Taking modem off-hook...");
}

TEST_F(HeadlessTextTest, AbortWithACallerOnTheLineIsCopiedToo) {
    h.ConnectCaller("BOB", 10);
    InstallSessionHooks(h.ctx);
    EXPECT_EQ(h.Call([&] { AbortSession(h.ctx, "Can't find BLOXLEV.INF, aborting Ballotix.", 1); }),
              1);
    EXPECT_EQ(Diagnostics(), "Can't find BLOXLEV.INF, aborting Ballotix.\n");
    EXPECT_NE(h.port.sent.find("Can't find BLOXLEV.INF"), std::string::npos);
}

TEST_F(HeadlessTextTest, NothingWithoutADescriptor) {
    // Replaces the pipe set in SetUp, which stays open so the read can show nothing arrived.
    h.ctx.term.diagnosticFd = -1;
    LocalFailureLine(h.ctx.term, "quiet");
    EXPECT_EQ(Diagnostics(), "");
}

TEST(DiagnosticDescriptorTest, StandardErrorUnlessItIsTheCallersLine) {
    const int savedErr = dup(STDERR_FILENO);
    const int savedOut = dup(STDOUT_FILENO);
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    dup2(pair[0], STDOUT_FILENO);
    dup2(pair[0], STDERR_FILENO);
    const int withCaller = DiagnosticDescriptor(CallerConnection::kStandardIo);
    const int local = DiagnosticDescriptor(CallerConnection::kElsewhere);
    // Restored before the expectations, since a failure message printed earlier would go into the
    // socket.
    dup2(savedErr, STDERR_FILENO);
    dup2(savedOut, STDOUT_FILENO);
    close(savedErr);
    close(savedOut);
    close(pair[0]);
    close(pair[1]);
    EXPECT_EQ(withCaller, -1) << "standard error is the caller's connection";
    EXPECT_EQ(local, STDERR_FILENO);
}

}  // namespace
}  // namespace ballotix
