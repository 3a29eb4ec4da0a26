// A whole session, in process on the fake clock, for a caller whose side takes nothing more
// in the middle of a long welcome screen: on a serial line (one end of a pty pair, opened by
// the real serial driver as BXPORTS.INF names it) one who holds XOFF (Ctrl-S) and one whose
// terminal never reads; on a connection the BBS hands over ("/IM", a socket pair behind the
// real connection driver) one who never reads. The door must not wait on such a line byte by
// byte: the session still ends at its time limit, the status clock goes on, and the SysOp's
// Alt-X acts at once.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "base/clock.h"
#include "door/session/sysop_keys.h"
#include "serial/connection_driver.h"
#include "term/screen_model.h"
#include "tests/harness/pty_line.h"
#include "tests/harness/session_harness.h"

namespace ballotix {
namespace {

using test::PtyLine;
using test::SessionHarness;

enum class LineKind { kSerial, kConnection };
enum class Stall { kXoffHeld, kNeverReads };
struct StallCase {
    const char* name;
    LineKind line;
    Stall stall;
};
void PrintTo(const StallCase& c, std::ostream* os) {
    *os << c.name;
}

// The caller's end of a socket pair whose other end the connection driver has.
struct SocketLine {
    int caller = -1, door = -1;
    SocketLine() {
        int pair[2];
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return;
        caller = pair[0];
        door = pair[1];
        fcntl(caller, F_SETFL, fcntl(caller, F_GETFL) | O_NONBLOCK);
        // Small buffers, so the line is held well within the welcome screen.
        const int size = 4096;
        setsockopt(door, SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
        setsockopt(caller, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    }
    ~SocketLine() {
        if (caller >= 0) close(caller);
        if (door >= 0) close(door);
    }
    SocketLine(const SocketLine&) = delete;
    SocketLine& operator=(const SocketLine&) = delete;
    std::string ReceiveWaiting() const {
        std::string got;
        char buffer[4096];
        for (ssize_t n; (n = read(caller, buffer, sizeof buffer)) > 0;) {
            got.append(buffer, static_cast<size_t>(n));
        }
        return got;
    }
};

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

constexpr int64_t kMinuteMs = 60000;
constexpr int64_t kPutMs = 10000;  // one timed put gives up after ten seconds
// A held pty may still take a few bytes after a put gave up, while the kernel moves what it
// holds between its two ends, so a put or two more may wait: a handful, never one per byte.
constexpr int64_t kHeldPuts = 3;
constexpr int64_t kHangUpMs = 8000;

class StalledLineTest : public ::testing::TestWithParam<StallCase> {
  protected:
    SessionHarness h;
    PtyLine line;               // the caller's modem end of a serial line
    SocketLine connection;      // the caller's end of a connection
    std::string received;       // what the caller's terminal took
    bool stalled = false;       // the caller has stopped taking bytes
    int64_t stalledAt = -1;     // fake time of the stall
    int64_t promptAt = -1;      // fake time the door first waited for a key after the stall
    std::string clockAtPrompt;  // the status clock then

    // A board with the demo booths whose BBS writes DOOR.SYS for a caller with `minutes` left
    // on COM1, the pty named as COM1's device.
    void SetUpBoard(const std::string& minutes) {
        std::filesystem::copy(std::string(SOURCE_DIR) + "/demo", h.dir.path(),
                              std::filesystem::copy_options::recursive);
        std::string config = h.dir.Read("BALLOTIX.CFG");
        config.erase(0, config.find("\r\n"));
        config.insert(0, 1, '6');  // BBS type 6: DOOR.SYS
        h.dir.WriteRaw("BALLOTIX.CFG", config);
        h.dir.WriteLines("BXPORTS.INF",
                         {"; the caller's modem", "2 $2F8 3", "1 " + line.slavePath});
        std::vector<std::string> doorSys(30, "");
        doorSys[0] = "COM1:";
        doorSys[4] = "38400";
        doorSys[9] = "SERIAL CALLER";
        doorSys[14] = "110";
        doorSys[18] = minutes;
        doorSys[19] = "GR";
        h.dir.WriteLines("DOOR.SYS", doorSys);
        h.dir.WriteRaw("BALLOTIX.ANS", LongWelcomeScreen());
    }

    // The caller's side at every wait of the door: it takes the start of the welcome screen
    // and then stalls the line.
    void Caller() {
        if (stalled && GetParam().stall == Stall::kNeverReads) return;
        // What was on its way before an XOFF is read: only the XOFF holds the line.
        received += GetParam().line == LineKind::kSerial ? line.ReceiveWaiting()
                                                         : connection.ReceiveWaiting();
        if (!stalled && received.find("Welcome line 0001") != std::string::npos) {
            stalled = true;
            stalledAt = h.clock.MonotonicMs();
            if (GetParam().stall == Stall::kXoffHeld) line.Send("\x13");
        }
    }
    std::string StatusClock() const {
        const std::string row = RowText(h.ctx.term.screen, 25);
        return row.size() > 69 ? row.substr(69) : "";
    }

    // Runs the door to its end with the caller on the line; the door's waits let their time
    // pass at once on the fake clock. `atPrompt` runs at the door's first wait for a key
    // after the stall.
    int Run(const std::function<void()>& atPrompt = {}) {
        Terminal& t = h.ctx.term;
        std::vector<std::string> args;
        if (GetParam().line == LineKind::kSerial) {
            t.portDriverSelector = nullptr;  // the real serial driver
        } else {
            args.push_back("/IM");
            t.portDriverSelector = [this, &t](PortDriverKind) {
                InstallConnectionDriver(t.ports,
                                        ConnectionLine{connection.door, connection.door, nullptr});
            };
        }
        h.script.typeLocally = false;
        t.ports.waitForLine = [this](int, int ms) {
            Caller();
            h.clock.Advance(ms);
        };
        auto scripted = t.waitForInput;
        t.waitForInput = [this, scripted, atPrompt](int maxMs) {
            Caller();
            if (stalled && promptAt < 0) {
                promptAt = h.clock.MonotonicMs();
                clockAtPrompt = StatusClock();
                if (atPrompt) atPrompt();
            }
            scripted(maxMs);
        };
        return h.Run(args);
    }
    std::string LogFrom(std::string_view start) const {
        const std::string log = h.dir.Read("BALLOTIX.LOG");
        const size_t at = log.find(start);
        return at == std::string::npos ? "" : log.substr(at);
    }
};

TEST_P(StalledLineTest, TheSessionEndsAtItsTimeLimitWhileTheStatusClockGoesOn) {
    // Three minutes: the session ends once one whole minute has passed (two or fewer left).
    SetUpBoard("3");
    EXPECT_EQ(Run(), 0) << h.ScreenText();
    ASSERT_TRUE(stalled) << received.substr(0, 200);
    ASSERT_GE(promptAt, 0) << "the door never got past the welcome screen";
    EXPECT_TRUE(h.ScreenHistory().find("Press any key to continue...") != std::string::npos);
    EXPECT_EQ(received.find("Press any key to continue..."), std::string::npos)
        << "the line was not held";
    // Behind the stall within a few timed puts, not one per byte.
    EXPECT_LE(promptAt - stalledAt, kHeldPuts * kPutMs + 1000);

    const int64_t lasted = h.clock.MonotonicMs();
    EXPECT_GE(lasted, kMinuteMs);
    EXPECT_LT(lasted, kMinuteMs + kHeldPuts * kPutMs + 2000);
    EXPECT_NE(h.ScreenHistory().find(" ** Your time limit has expired **"), std::string::npos)
        << h.ScreenText();
    // The fake day began at 13:07:00; the stall came in its first minute, the end in the next.
    EXPECT_EQ(clockAtPrompt, "01:07 pm") << RowText(h.ctx.term.screen, 25);
    // The clock the SysOp sees last, up to the minute the session ended.
    EXPECT_EQ(StatusClock(), "01:08 pm") << RowText(h.ctx.term.screen, 25);
    const std::string log = LogFrom("User Time Limit Expired at ");
    EXPECT_TRUE(log.starts_with("User Time Limit Expired at 01:08 pm\r\n")) << log;
    EXPECT_NE(log.find("User exiting Ballotix at 01:08 pm\r\n"), std::string::npos) << log;
}

TEST_P(StalledLineTest, AltXActsAtOnceWhileTheLineIsHeld) {
    SetUpBoard("55");
    int64_t pressedAt = -1;
    // Alt-X on the SysOp's console once the door waits behind the held line.
    EXPECT_EQ(Run([&] {
                  pressedAt = h.clock.MonotonicMs();
                  h.script.PressExtended(kScanAltX);
              }),
              0)
        << h.ScreenText();
    ASSERT_GE(pressedAt, 0) << "the door never got past the welcome screen";
    // The hang-up keeps the line down for its time, and nothing else waits: no timed put
    // for the disconnect's text on the held line. After it the watchdog finds the carrier
    // gone.
    const int64_t took = h.clock.MonotonicMs() - pressedAt;
    EXPECT_GE(took, kHangUpMs);
    EXPECT_LT(took, kHangUpMs + 1000);
    EXPECT_EQ(LogFrom("SysOp disconnected user at "),
              "SysOp disconnected user at 01:07 pm\r\n" + std::string(78, '\xC4') +
                  "\r\nBallotix: Carrier Lost at 01:07 pm\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Line, StalledLineTest,
    ::testing::Values(StallCase{"SerialXoffHeld", LineKind::kSerial, Stall::kXoffHeld},
                      StallCase{"SerialNeverReads", LineKind::kSerial, Stall::kNeverReads},
                      StallCase{"ConnectionNeverReads", LineKind::kConnection, Stall::kNeverReads}),
    [](const ::testing::TestParamInfo<StallCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ballotix
