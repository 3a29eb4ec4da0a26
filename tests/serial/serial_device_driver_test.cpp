// The serial-device driver over a pty pair standing in for the caller's line.
#include "serial/serial_device_driver.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "tests/serial/serial_test_util.h"

namespace ballotix {
namespace {

using test::CountOf;
using test::kRing;
using test::PortDescriptor;
using test::PortReceiveCount;
using test::PortTransmitBlocked;
using test::PortTransmitCount;
using test::PtyLine;
using test::SerialLine;

constexpr char kXon = 17;
constexpr char kXoff = 19;

std::string Letters(size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s.push_back(static_cast<char>('a' + i % 26));
    return s;
}

TEST(SerialDeviceTest, BytesGoBothWaysThroughTheRings) {
    SerialLine s;
    ASSERT_TRUE(s.Open());
    PortDriver& d = s.ports.driver;
    EXPECT_TRUE(PortCarrier(s.ports, 0));

    // Output waits in the ring until the pump runs: no write per byte.
    for (const char c : std::string("hello")) d.PortPutChar(0, static_cast<uint8_t>(c));
    EXPECT_EQ(PortTransmitCount(*s.devices, 0), 5u);
    EXPECT_EQ(s.line.Receive(50), "");
    d.portFlushOutput(0);
    EXPECT_EQ(s.line.Receive(1000, 5), "hello");

    // More than a ring's worth each way, so both rings wrap.
    const std::string big = Letters(5000);
    for (const char c : big) PortPutCharTimeout(s.ports, 0, static_cast<uint8_t>(c), 182);
    d.portFlushOutput(0);
    EXPECT_EQ(s.line.Receive(2000, big.size()), big);
    EXPECT_EQ(s.ports.lastError, 0);

    s.line.Send(big);
    std::string got;
    while (got.size() < big.size()) {
        if (!s.PumpUntilReceived(1)) break;
        while (d.PortCharReady(0)) got.push_back(static_cast<char>(d.PortGetChar(0)));
    }
    EXPECT_EQ(got, big);

    // Reading an empty ring gives 255 and reports 12922, leaving 2922 behind.
    EXPECT_FALSE(d.PortCharReady(0));
    EXPECT_EQ(d.PortGetChar(0), 255);
    EXPECT_EQ(s.lastReported, 12922);
    EXPECT_EQ(s.ports.lastError, 2922);
}

TEST(SerialDeviceTest, OneXoffAtTheFullMarkAndOneXonBelowTheResumeMark) {
    SerialLine s;
    ASSERT_TRUE(s.Open());
    PortEnableSwFlow(s.ports, 0, 1536, 512);
    ASSERT_EQ(s.ports.lastError, 0);

    s.line.Send(Letters(1536));
    ASSERT_TRUE(s.PumpUntilReceived(1536));
    EXPECT_EQ(s.line.Receive(50), "") << "1536 bytes waiting, none arrived since";

    s.line.Send("x");
    ASSERT_TRUE(s.PumpUntilReceived(1537));
    EXPECT_EQ(s.line.Receive(500, 1), std::string(1, kXoff));

    s.line.Send(Letters(300));
    ASSERT_TRUE(s.PumpUntilReceived(1837));
    EXPECT_EQ(s.line.Receive(50), "") << "later arrivals send no more XOFF";

    // Down to 512 waiting: no XON yet; the next read leaves 511 and sends one.
    s.Take(1837 - 512);
    EXPECT_EQ(PortReceiveCount(*s.devices, 0), 512u);
    EXPECT_EQ(s.line.Receive(50), "");
    s.Take(1);
    EXPECT_EQ(s.line.Receive(500, 1), std::string(1, kXon));
    s.Take(511);
    EXPECT_EQ(s.line.Receive(50), "") << "one XON only";
}

struct FlowCase {
    const char* name;
    bool swFlow;
    std::string sent;
    std::string input;  // what the door reads
};
void PrintTo(const FlowCase& c, std::ostream* os) {
    *os << c.name;
}

class ReceivedFlowBytesTest : public ::testing::TestWithParam<FlowCase> {};

TEST_P(ReceivedFlowBytesTest, ReachTheInputOnlyWithoutSoftwareFlow) {
    const FlowCase& c = GetParam();
    SerialLine s;
    ASSERT_TRUE(s.Open());
    if (c.swFlow) PortEnableSwFlow(s.ports, 0, 1536, 512);
    s.line.Send(c.sent);
    s.PumpUntilReceived(c.input.size());
    // Let the rest arrive too: nothing more may show up in the ring.
    s.PumpUntilReceived(c.input.size() + 1, 100);
    std::string got;
    while (s.ports.driver.PortCharReady(0))
        got.push_back(static_cast<char>(s.ports.driver.PortGetChar(0)));
    EXPECT_EQ(got, c.input);
}

INSTANTIATE_TEST_SUITE_P(Flow, ReceivedFlowBytesTest,
                         ::testing::Values(FlowCase{"SoftwareFlowOn", true,
                                                    "a\x13"
                                                    "b\x11"
                                                    "c\x93"
                                                    "d\x91"
                                                    "e",
                                                    "abcde"},
                                           FlowCase{"SoftwareFlowOff", false,
                                                    "a\x13"
                                                    "b\x11"
                                                    "c",
                                                    "a\x13"
                                                    "b\x11"
                                                    "c"}),
                         [](const ::testing::TestParamInfo<FlowCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(SerialDeviceTest, ReceivedXoffHoldsOutputUntilXon) {
    SerialLine s;
    ASSERT_TRUE(s.Open());
    PortEnableSwFlow(s.ports, 0, 1536, 512);
    s.line.Send(std::string(1, kXoff));
    s.PumpUntilTaken();  // takes the XOFF; nothing lands in the ring
    for (const char c : std::string("held")) s.ports.driver.PortPutChar(0, static_cast<uint8_t>(c));
    s.ports.driver.portFlushOutput(0);
    EXPECT_EQ(s.line.Receive(100), "");
    EXPECT_EQ(PortTransmitBlocked(*s.devices, 0), 2);

    s.line.Send(std::string(1, kXon));
    s.PumpUntilTaken();
    s.ports.driver.portFlushOutput(0);
    EXPECT_EQ(s.line.Receive(1000, 4), "held");
    EXPECT_EQ(PortTransmitBlocked(*s.devices, 0), 0);
}

TEST(SerialDeviceTest, AFifthPortFindsNoInterruptSlot) {
    FakeClock clock{LocalDateTime{}};
    SerialPorts ports;
    auto devices = InstallSerialDeviceDriver(ports);
    ports.clock = &clock;
    std::array<PtyLine, 5> lines;
    for (size_t i = 0; i < lines.size(); ++i) ports.devicePath[i] = lines[i].slavePath;
    for (int port = 0; port < 4; ++port) {
        EXPECT_TRUE(ports.driver.PortOpen(port, kRing, kRing)) << port;
        EXPECT_EQ(ports.lastError, 0);
    }
    EXPECT_FALSE(ports.driver.PortOpen(4, kRing, kRing));
    EXPECT_EQ(ports.lastError, kPortNoSlot);
    EXPECT_EQ(PortDescriptor(*devices, 4), -1);

    ports.driver.PortClose(2);
    EXPECT_TRUE(ports.driver.PortOpen(4, kRing, kRing));
}

struct OpenFailure {
    const char* name;
    std::string device;  // empty: the pty
    int rx, tx;
    uint16_t error;
};
void PrintTo(const OpenFailure& c, std::ostream* os) {
    *os << c.name;
}

class OpenFailureTest : public ::testing::TestWithParam<OpenFailure> {};

TEST_P(OpenFailureTest, GoesIntoTheLastErrorWordOnly) {
    const OpenFailure& c = GetParam();
    SerialLine s;
    if (!c.device.empty()) s.ports.devicePath[0] = c.device;
    EXPECT_FALSE(s.Open(c.rx, c.tx));
    EXPECT_EQ(s.ports.lastError, c.error);
    EXPECT_EQ(s.errorCalls, 0) << "open errors are not reported";
}

INSTANTIATE_TEST_SUITE_P(
    Open, OpenFailureTest,
    ::testing::Values(OpenFailure{"MissingDevice", "/dev/ttyBallotixNone", kRing, kRing, 8906},
                      OpenFailure{"NotATerminal", "/dev/null", kRing, kRing, 8906},
                      OpenFailure{"ReceiveRingTooSmall", "", 9, kRing, 8901},
                      OpenFailure{"TransmitRingTooBig", "", kRing, 65522, 8901}),
    [](const ::testing::TestParamInfo<OpenFailure>& info) { return std::string(info.param.name); });

struct LineCase {
    const char* name;
    speed_t speed;
    tcflag_t format;
    LineSettings expected;
};
void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.name;
}

termios LineWith(const LineCase& c) {
    termios tio{};
    cfmakeraw(&tio);
    tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB | CMSPAR);
    tio.c_cflag |= c.format | HUPCL;
    tio.c_iflag |= ICRNL | IXON;
    tio.c_lflag |= ICANON | ECHO | ISIG;
    tio.c_oflag |= OPOST;
    cfsetspeed(&tio, c.speed);
    return tio;
}

class LineSettingsTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineSettingsTest, AreReadFromTheTerminalAttributes) {
    const LineCase& c = GetParam();
    const LineSettings got = LineSettingsOf(LineWith(c));
    EXPECT_EQ(got.baud, c.expected.baud);
    EXPECT_EQ(got.parity, c.expected.parity);
    EXPECT_EQ(got.dataBits, c.expected.dataBits);
    EXPECT_EQ(got.stopBits, c.expected.stopBits);
}

TEST_P(LineSettingsTest, RawModeKeepsSpeedAndFormat) {
    const LineCase& c = GetParam();
    const termios before = LineWith(c);
    for (const uint16_t options : {uint16_t{0x77}, uint16_t{0x57}}) {
        const termios raw = RawModeOf(before, options);
        EXPECT_EQ(cfgetospeed(&raw), c.speed);
        constexpr tcflag_t kFormat = CSIZE | PARENB | PARODD | CSTOPB | CMSPAR;
        EXPECT_EQ(raw.c_cflag & kFormat, before.c_cflag & kFormat);
        EXPECT_EQ(raw.c_lflag & (ICANON | ECHO | ISIG), 0u);
        EXPECT_EQ(raw.c_iflag & (IXON | ICRNL), 0u);
        EXPECT_EQ(raw.c_oflag & OPOST, 0u);
        EXPECT_EQ(raw.c_cflag & CRTSCTS, 0u);
        EXPECT_EQ((raw.c_cflag & HUPCL) != 0, (options & kPortDropLinesOnClose) != 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Line, LineSettingsTest,
    ::testing::Values(
        LineCase{"Baud38400_8N1", B38400, CS8, {38400, 0, 8, 1}},
        LineCase{"Baud2400_7O2", B2400, CS7 | PARENB | PARODD | CSTOPB, {2400, 1, 7, 2}},
        LineCase{"Baud19200_7E1", B19200, CS7 | PARENB, {19200, 2, 7, 1}},
        LineCase{"Baud9600_8M1", B9600, CS8 | PARENB | PARODD | CMSPAR, {9600, 3, 8, 1}},
        LineCase{"Baud1200_5S1", B1200, CS5 | PARENB | CMSPAR, {1200, 4, 5, 1}}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

// A pty keeps the speed only (it always carries eight bits without parity).
TEST(SerialDeviceTest, TheSpeedTheBbsLeftStaysAndIsReadBack) {
    SerialLine s;
    const int bbs = open(s.line.slavePath.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(bbs, 0);
    termios tio{};
    tcgetattr(bbs, &tio);
    cfsetspeed(&tio, B2400);
    tio.c_lflag |= ICANON | ECHO;
    tcsetattr(bbs, TCSANOW, &tio);

    ASSERT_TRUE(s.Open());
    EXPECT_EQ(s.ports.driver.portLineSpeed(0), 2400u);
    termios now{};
    tcgetattr(bbs, &now);
    EXPECT_EQ(cfgetospeed(&now), static_cast<speed_t>(B2400));
    EXPECT_EQ(now.c_lflag & (ICANON | ECHO), 0u);
    close(bbs);
}

struct CloseCase {
    const char* name;
    bool clearDropLines;
    bool hangUpOnClose;  // HUPCL on the line afterwards
};
void PrintTo(const CloseCase& c, std::ostream* os) {
    *os << c.name;
}

class CloseTest : public ::testing::TestWithParam<CloseCase> {};

TEST_P(CloseTest, LeavesTheLineUpUnlessTheDropLinesOptionIsSet) {
    const CloseCase& c = GetParam();
    SerialLine s;
    // The BBS keeps the line open and left HUPCL set, as a getty does.
    const int bbs = open(s.line.slavePath.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(bbs, 0);
    termios tio{};
    tcgetattr(bbs, &tio);
    tio.c_cflag |= HUPCL;
    tcsetattr(bbs, TCSANOW, &tio);

    ASSERT_TRUE(s.Open());
    if (c.clearDropLines) PortClearOptions(s.ports, 0, kPortDropLinesOnClose);
    s.ports.driver.PortPutChar(0, 'z');
    s.ports.driver.PortClose(0);
    EXPECT_EQ(PortDescriptor(*s.devices, 0), -1);
    EXPECT_EQ(s.line.Receive(500, 1), "z") << "what waited is sent before the close";

    termios after{};
    tcgetattr(bbs, &after);
    EXPECT_EQ((after.c_cflag & HUPCL) != 0, c.hangUpOnClose);
    close(bbs);
}

INSTANTIATE_TEST_SUITE_P(Close, CloseTest,
                         ::testing::Values(CloseCase{"WithoutDropLinesOption", true, false},
                                           CloseCase{"WithDropLinesOption", false, true}),
                         [](const ::testing::TestParamInfo<CloseCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(SerialDeviceTest, TheCallerHangingUpIsCarrierLoss) {
    SerialLine s;
    ASSERT_TRUE(s.Open());
    EXPECT_TRUE(PortCarrier(s.ports, 0));
    s.line.Hangup();
    // The next pump, a key-wait pass, sees the line gone.
    s.ports.driver.portFlushOutput(0);
    EXPECT_FALSE(PortCarrier(s.ports, 0));
    // Output to a line that is gone is dropped at once, not waited for.
    for (int i = 0; i < 3 * kRing; ++i) PortPutCharTimeout(s.ports, 0, 'x', 182);
    EXPECT_EQ(s.ports.lastError, 0);
    EXPECT_EQ(s.clock.MonotonicMs(), 0);
}

// A caller whose side takes nothing more: one who holds XOFF, or one who never reads (the
// pty's buffer fills). The first byte that times out is lost, and the output after it is
// dropped without each byte waiting out its time, until the line moves again.
enum class HeldLine { kXoffHeld, kNeverReads };
const char* NameOf(HeldLine line) {
    return line == HeldLine::kXoffHeld ? "XoffHeld" : "NeverReads";
}
void PrintTo(HeldLine line, std::ostream* os) {
    *os << NameOf(line);
}

class HeldLineTest : public ::testing::TestWithParam<HeldLine> {};

TEST_P(HeldLineTest, CostsOneTimeOutNotOnePerByteUntilTheLineMovesAgain) {
    SerialLine s;
    ASSERT_TRUE(s.Open());
    PortEnableSwFlow(s.ports, 0, 1536, 512);
    if (GetParam() == HeldLine::kXoffHeld) {
        s.line.Send(std::string(1, kXoff));
        s.PumpUntilTaken();
    }
    // Each wait for the line lets its time pass at once on the fake clock.
    s.ports.waitForLine = [&](int, int ms) { s.clock.Advance(ms); };
    constexpr int kPutTicks = 182;  // ten seconds
    constexpr size_t kMoreThanThePtyHolds = 64 * 1024;
    for (size_t i = 0; i < kRing + kMoreThanThePtyHolds + 100; ++i) {
        PortPutCharTimeout(s.ports, 0, 'x', kPutTicks);
    }
    // One time-out, not one per byte. A pty's kernel buffer is drained into its line
    // discipline in the background, so on a loaded machine the line may take a few bytes
    // more once or twice and be held anew: a handful of time-outs, never tens of thousands.
    constexpr int kAtMostTimeOuts = 4;
    EXPECT_GE(s.errorCalls, 1);
    EXPECT_LE(s.errorCalls, kAtMostTimeOuts);
    EXPECT_LT(s.clock.MonotonicMs(), (kAtMostTimeOuts + 1) * 10000);
    EXPECT_EQ(s.lastReported, 12923);
    const int timeOuts = s.errorCalls;
    s.ports.waitForLine = nullptr;

    // The line moves again: the caller sends XON, or reads what waits for him.
    if (GetParam() == HeldLine::kXoffHeld) {
        s.line.Send(std::string(1, kXon));
        s.PumpUntilTaken();
    }
    std::string got;
    for (int i = 0; i < 200 && PortTransmitCount(*s.devices, 0) > 0; ++i) {
        got += s.line.Receive(10);
        s.ports.driver.portFlushOutput(0);
    }
    EXPECT_EQ(PortTransmitCount(*s.devices, 0), 0u);
    s.ports.lastError = kPortOk;
    for (const char c : std::string("after")) PortPutCharTimeout(s.ports, 0, c, kPutTicks);
    s.ports.driver.portFlushOutput(0);
    for (int i = 0; i < 250 && !got.ends_with("after"); ++i) got += s.line.Receive(20);
    EXPECT_TRUE(got.ends_with("xxafter")) << got.size();
    EXPECT_EQ(s.ports.lastError, kPortOk);
    EXPECT_EQ(s.errorCalls, timeOuts) << "nothing dropped once the line moved";
}

INSTANTIATE_TEST_SUITE_P(Line, HeldLineTest,
                         ::testing::Values(HeldLine::kXoffHeld, HeldLine::kNeverReads),
                         [](const ::testing::TestParamInfo<HeldLine>& info) {
                             return std::string(NameOf(info.param));
                         });

// A caller who never reads when the door ends: the last output gets its while to reach him,
// on the door's clock, and then the line is left.
TEST(SerialDeviceTest, TheCloseWaitsOnTheClockForALineThatTakesNothing) {
    SerialLine s;
    ASSERT_TRUE(s.Open());
    s.ports.waitForLine = [&](int, int ms) { s.clock.Advance(ms); };
    constexpr int kShortTicks = 2;
    constexpr size_t kMoreThanThePtyHolds = 64 * 1024;
    for (size_t i = 0; i < kRing + kMoreThanThePtyHolds; ++i) {
        PortPutCharTimeout(s.ports, 0, 'x', kShortTicks);
    }
    ASSERT_GT(PortTransmitCount(*s.devices, 0), 0u);
    const int64_t before = s.clock.MonotonicMs();
    s.ports.driver.PortClose(0);
    constexpr int64_t kCloseDrainMs = 2000;
    EXPECT_GE(s.clock.MonotonicMs() - before, kCloseDrainMs);
    EXPECT_LE(s.clock.MonotonicMs() - before, kCloseDrainMs + 50);
}

// A pty has no DTR to drop: the door dropping it (the SysOp's disconnect) is the line hung
// up, as the modem would hang up, and carrier is gone.
TEST(SerialDeviceTest, DroppingDtrOnALineWithoutModemLinesHangsItUp) {
    SerialLine s;
    ASSERT_TRUE(s.Open());
    PortSetDtr(s.ports, 0, LineState::kOn);
    s.ports.driver.portFlushOutput(0);
    EXPECT_TRUE(PortCarrier(s.ports, 0));
    PortSetDtr(s.ports, 0, LineState::kOff);
    EXPECT_FALSE(PortCarrier(s.ports, 0));
    PortSetDtr(s.ports, 0, LineState::kOn);
    s.ports.driver.portFlushOutput(0);
    EXPECT_FALSE(PortCarrier(s.ports, 0)) << "a hung-up line stays hung up";
    for (int i = 0; i < 3 * kRing; ++i) PortPutCharTimeout(s.ports, 0, 'x', 182);
    EXPECT_EQ(s.clock.MonotonicMs(), 0);
}

TEST(SerialDeviceTest, KernelTellsNoUartTypeForAPty) {
    SerialLine s;
    ASSERT_TRUE(s.Open());
    EXPECT_EQ(ClassifyUart(*s.devices, 0), UartType::kNoUart);
    EXPECT_STREQ(UartTypeName(ClassifyUart(*s.devices, 0)), "No UART");
    EXPECT_STREQ(UartTypeName(UartType::k16550A), "16550A");
}

TEST(SerialDeviceTest, ComPortsAreTheKernelsSerialDevices) {
    EXPECT_EQ(DefaultDevicePath(0), "/dev/ttyS0");
    EXPECT_EQ(DefaultDevicePath(3), "/dev/ttyS3");
}

TEST(SerialDeviceTest, TheDescriptorIsNotInheritedByChildren) {
    SerialLine s;
    ASSERT_TRUE(s.Open());
    const int flags = fcntl(PortDescriptor(*s.devices, 0), F_GETFD);
    EXPECT_TRUE(flags & FD_CLOEXEC);
    const int status = fcntl(PortDescriptor(*s.devices, 0), F_GETFL);
    EXPECT_TRUE(status & O_NONBLOCK);
}

TEST(SerialDeviceTest, ThePortsStillOpenAreClosedWhenTheDriverGoes) {
    auto line = std::make_unique<PtyLine>();
    {
        SerialPorts ports;
        InstallSerialDeviceDriver(ports);
        ports.devicePath[0] = line->slavePath;
        ASSERT_TRUE(ports.driver.PortOpen(0, kRing, kRing));
        ports.driver.PortPutChar(0, 'q');
    }
    // The last bytes went out and the far end is closed: the caller's end sees the hang-up.
    EXPECT_EQ(line->Receive(500), "q");
}

}  // namespace
}  // namespace ballotix

namespace ballotix {
namespace {

TEST(SerialDeviceErrorTest, AFullTransmitRingDropsThePutAndReports12921) {
    SerialLine s;
    ASSERT_TRUE(s.Open(kRing, 10));
    PortEnableSwFlow(s.ports, 0, 1536, 512);
    s.line.Send("\x13");  // the caller's XOFF holds the line
    s.PumpUntilTaken();
    for (const char c : std::string("0123456789"))
        s.ports.driver.PortPutChar(0, static_cast<uint8_t>(c));
    EXPECT_EQ(s.errorCalls, 0);
    s.ports.driver.PortPutChar(0, 'X');
    EXPECT_EQ(s.errorCalls, 1);
    EXPECT_EQ(s.lastReported, 12921);
    EXPECT_EQ(s.ports.lastError, 12921);
    s.line.Send("\x11");
    s.PumpUntilTaken();
    s.ports.driver.portFlushOutput(0);
    EXPECT_EQ(s.line.Receive(1000, 10), "0123456789");
    EXPECT_EQ(s.line.Receive(50), "") << "the dropped byte never goes";
}

TEST(SerialDeviceErrorTest, ModemLineChangesKeepTheOtherLine) {
    SerialLine s;
    ASSERT_TRUE(s.Open());
    bool dtr = false, rts = false;
    PortSetDtr(s.ports, 0, LineState::kOn);
    PortSetRts(s.ports, 0, LineState::kOn);
    PortSetDtr(s.ports, 0, LineState::kOff);
    ASSERT_TRUE(s.ports.driver.portGetModemLines(0, dtr, rts));
    EXPECT_FALSE(dtr);
    EXPECT_TRUE(rts);
    PortSetRts(s.ports, 0, LineState::kOff);
    PortSetDtr(s.ports, 0, LineState::kOn);
    ASSERT_TRUE(s.ports.driver.portGetModemLines(0, dtr, rts));
    EXPECT_TRUE(dtr);
    EXPECT_FALSE(rts);
}

}  // namespace
}  // namespace ballotix

namespace ballotix {
namespace {

struct LineErrorCase {
    const char* name;
    LineErrorCounts after;  // counted since a reading of all zeros
    uint16_t error;         // what the next read reports
    uint8_t left;           // the line status afterwards
};
void PrintTo(const LineErrorCase& c, std::ostream* os) {
    *os << c.name;
}

class LineErrorTest : public ::testing::TestWithParam<LineErrorCase> {};

TEST_P(LineErrorTest, CountedErrorsAreReportedOnceInTheirOrder) {
    const LineErrorCase& c = GetParam();
    uint8_t status = LineStatusOf(LineErrorCounts{}, c.after);
    EXPECT_EQ(TakeLineError(status), c.error);
    EXPECT_EQ(status, c.left);
    EXPECT_EQ(TakeLineError(status), 0) << "each error is reported once";
}

INSTANTIATE_TEST_SUITE_P(
    Errors, LineErrorTest,
    ::testing::Values(LineErrorCase{"None", {}, 0, 0},
                      LineErrorCase{"Overrun", {1, 0, 0, 0}, 2901, 0},
                      LineErrorCase{"Parity", {0, 3, 0, 0}, 2902, 0},
                      LineErrorCase{"Framing", {0, 0, 1, 0}, 2903, 0},
                      LineErrorCase{"OverrunBeforeTheOthers", {2, 1, 1, 0}, 2901, 0},
                      LineErrorCase{"ParityBeforeFraming", {0, 1, 1, 0}, 2902, 0},
                      LineErrorCase{"BreakIsNoReadError", {0, 0, 0, 1}, 0, kLineBreak}),
    [](const ::testing::TestParamInfo<LineErrorCase>& info) {
        return std::string(info.param.name);
    });

}  // namespace
}  // namespace ballotix

namespace ballotix {
namespace {

// A line the BBS opened and handed over (DOOR32.SYS): driven as it is, and still open, with
// its file flags as they were, after the door closes the port.
TEST(SerialDeviceTest, HandedOverLineIsUsedAndLeftOpen) {
    test::SerialLine s;
    const int fd = open(s.line.slavePath.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    const int flagsBefore = fcntl(fd, F_GETFL);
    s.ports.devicePath[0] = "/nonexistent/line";  // never opened instead
    s.ports.handedOverFd[0] = fd;
    ASSERT_TRUE(s.Open());
    EXPECT_EQ(PortDescriptor(*s.devices, 0), fd);

    s.ports.driver.PortPutChar(0, 'x');
    s.ports.driver.portFlushOutput(0);
    EXPECT_EQ(s.line.Receive(1000, 1), "x");
    s.line.Send("k");
    ASSERT_TRUE(s.PumpUntilReceived(1));
    EXPECT_EQ(s.ports.driver.PortGetChar(0), 'k');

    s.ports.driver.PortClose(0);
    EXPECT_EQ(fcntl(fd, F_GETFL), flagsBefore);
    termios tio{};
    EXPECT_EQ(tcgetattr(fd, &tio), 0);
    close(fd);
}

}  // namespace
}  // namespace ballotix
