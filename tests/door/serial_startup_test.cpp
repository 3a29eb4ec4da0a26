// Start-up of a session whose caller is on a serial line: the port that cannot be opened and
// the line without carrier, each with its texts, log line and exit code.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include <string>
#include <vector>

#include "door/session/door_context.h"
#include "serial/serial_device_driver.h"
#include "tests/harness/manage_test_util.h"
#include "tests/harness/pty_line.h"
#include "tests/harness/session_harness.h"

namespace ballotix {
namespace {

using test::PtyLine;
using test::SessionHarness;

// A BBS that writes DOOR.SYS for a caller on COM1, BXPORTS.INF naming COM1's device.
void WriteBoard(SessionHarness& h, const std::string& device) {
    test::WriteSampleConfig(h.dir, {});
    std::string config = h.dir.Read("BALLOTIX.CFG");
    config.at(0) = '6';
    h.dir.WriteRaw("BALLOTIX.CFG", config);
    std::vector<std::string> doorSys(30, "");
    doorSys[0] = "COM1:";
    doorSys[4] = "19200";
    doorSys[9] = "LINE CALLER";
    doorSys[14] = "50";
    doorSys[18] = "30";
    doorSys[19] = "GR";
    h.dir.WriteLines("DOOR.SYS", doorSys);
    if (!device.empty()) h.dir.WriteLines("BXPORTS.INF", {"1 " + device});
}

bool Shown(const SessionHarness& h, const std::string& text) {
    return h.ScreenHistory().find(text) != std::string::npos;
}

// Shown across the screen's rows: a line longer than 80 columns wraps, and a blank in the
// last column is not kept (where it falls depends on the length of the scratch path).
bool ShownWrapped(const SessionHarness& h, std::string text) {
    std::string seen = h.ScreenHistory();
    for (std::string* s : {&seen, &text}) {
        std::erase(*s, '\n');
        std::erase(*s, ' ');
    }
    return seen.find(text) != std::string::npos;
}

// A port that does not open says which device and why, on the screen and in the log.
struct OpenFailureCase {
    const char* name;
    std::string device;  // in BXPORTS.INF; "FILE" stands for a plain file of the node
    std::string reason;  // after "device: "
};
void PrintTo(const OpenFailureCase& c, std::ostream* os) {
    *os << c.name;
}

class SerialOpenFailureTest : public ::testing::TestWithParam<OpenFailureCase> {};

TEST_P(SerialOpenFailureTest, EndsWithThreeAndSaysWhy) {
    const OpenFailureCase& c = GetParam();
    SessionHarness h;
    // The door's own driver selection: the serial-device driver, as without "/IM".
    h.ctx.term.portDriverSelector = nullptr;
    std::string device = c.device;
    if (device == "FILE") {
        h.dir.WriteRaw("LINE", "");
        device = h.dir.path() + "/LINE";
    }
    WriteBoard(h, device);
    EXPECT_EQ(h.Run({}), 3);
    const std::string why = device + ": " + c.reason;
    EXPECT_TRUE(ShownWrapped(h, "Sorry, could not open com port 1. Aborting Ballotix.\n" + why))
        << h.ScreenText();
    EXPECT_EQ(h.ctx.term.ports.lastError, kPortNoUart);
    EXPECT_EQ(h.dir.Read("BALLOTIX.LOG"),
              "Could not open com port 1, exiting Ballotix!!\r\n" + why.substr(0, 80) + "\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Devices, SerialOpenFailureTest,
    ::testing::Values(OpenFailureCase{"Missing", "/dev/ttyBallotixNoSuchLine",
                                      "No such file or directory"},
                      OpenFailureCase{"NoSerialLine", "FILE",
                                      "Inappropriate ioctl for device; that is no serial line"}),
    [](const ::testing::TestParamInfo<OpenFailureCase>& info) {
        return std::string(info.param.name);
    });

// The usual reason, a device the door's user may not open, gets the hint that mends it. Root
// may open any device, so the driver's open is refused here the way the kernel refuses it.
TEST(SerialStartupTest, RefusedDeviceNamesTheGroupToJoin) {
    SessionHarness h;
    h.ctx.term.portDriverSelector = nullptr;
    WriteBoard(h, "/dev/ttyBallotixRefused");
    h.ctx.term.portDriverSelector = [&h](PortDriverKind) {
        InstallSerialDeviceDriver(h.ctx.term.ports);
        h.ctx.term.ports.driver.PortOpen = [&h](int, int, int) {
            h.ctx.term.ports.lastError = kPortNoUart;
            h.ctx.term.ports.openErrno = EACCES;
            return false;
        };
    };
    EXPECT_EQ(h.Run({}), 3);
    const std::string why =
        "/dev/ttyBallotixRefused: Permission denied; the door's user needs the dialout group";
    EXPECT_TRUE(ShownWrapped(h, why)) << h.ScreenText();
    EXPECT_NE(h.dir.Read("BALLOTIX.LOG").find(why.substr(0, 80) + "\r\n"), std::string::npos);
}

TEST(SerialStartupTest, ALineWithoutCarrierEndsWithNine) {
    SessionHarness h;
    h.port.carrier = false;
    WriteBoard(h, "");
    EXPECT_EQ(h.Run({}), 9);
    EXPECT_TRUE(Shown(h,
                      "Sorry, no carrier found on com port 1. Use /T for test mode. Aborting "
                      "Ballotix."))
        << h.ScreenText();
    EXPECT_EQ(h.dir.Read("BALLOTIX.LOG"), "Carrier lost on com port 1, exiting Ballotix!!\r\n");
    EXPECT_EQ(h.port.sent, "");
    // The exit procedure closed the port it had opened, leaving the caller's line up.
    EXPECT_EQ(h.port.closeCount, 1);
    EXPECT_FALSE(h.port.dropLinesOnClose);
}

TEST(SerialStartupTest, ACallerWhoHangsUpAtTheWelcomeIsCarrierLoss) {
    SessionHarness h;
    h.ctx.term.portDriverSelector = nullptr;
    PtyLine line;
    WriteBoard(h, line.slavePath);
    // The caller hangs up at the welcome: the session ends as a carrier loss.
    h.script.typeLocally = false;
    h.ctx.term.waitForInput = [&](int) { line.Hangup(); };
    EXPECT_EQ(h.Run({}), 0);
    EXPECT_TRUE(Shown(h, "Lost carrier, exiting Ballotix...")) << h.ScreenText();
    const std::string log = h.dir.Read("BALLOTIX.LOG");
    EXPECT_NE(log.find("*Ballotix* 3.50: [LINE CALLER on at"), std::string::npos) << log;
    EXPECT_NE(log.find("Ballotix: Carrier Lost at"), std::string::npos) << log;
}

// A remote caller whose CHAIN.TXT gives no speed ("KB"): the status bar shows the speed the
// BBS left on the line, never "(Local)".
TEST(SerialStartupTest, ARemoteCallerWithoutASpeedGetsTheLinesSpeedOnTheStatusBar) {
    SessionHarness h;
    h.ctx.term.portDriverSelector = nullptr;
    PtyLine line;
    {
        const int fd = open(line.slavePath.c_str(), O_RDWR | O_NOCTTY);
        ASSERT_GE(fd, 0);
        termios tio{};
        ASSERT_EQ(tcgetattr(fd, &tio), 0);
        cfsetispeed(&tio, B19200);
        cfsetospeed(&tio, B19200);
        ASSERT_EQ(tcsetattr(fd, TCSANOW, &tio), 0);
        close(fd);
    }
    test::WriteConfig(h.dir, 5, 100, {});  // WWIV: CHAIN.TXT
    std::vector<std::string> chain(25, "0");
    chain[1] = "CHAIN CALLER";
    chain[10] = "50";
    chain[13] = "1";  // ANSI
    chain[14] = "1";  // remote
    chain[15] = "1800";
    chain[19] = "KB";
    chain[20] = "1";
    h.dir.WriteLines("CHAIN.TXT", chain);
    h.dir.WriteLines("BXPORTS.INF", {"1 " + line.slavePath});
    h.script.typeLocally = false;
    h.ctx.term.waitForInput = [&](int) { line.Hangup(); };
    EXPECT_EQ(h.Run({"/Q"}), 0);
    EXPECT_EQ(h.ctx.caller.connectSpeed, 0);
    EXPECT_FALSE(h.ctx.caller.local);
    EXPECT_EQ(h.ctx.status.speed, 19200);
    EXPECT_EQ(RowText(h.ctx.term.screen, 24),
              "CHAIN CALLER                  Ballotix(tm) v3.50            B=19200  S=50");
}

}  // namespace
}  // namespace ballotix
