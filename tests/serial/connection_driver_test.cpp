// The connection driver on real descriptors: a socket pair, pipes and a pseudo-terminal.
#include "serial/connection_driver.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <string>
#include <thread>

#include "base/clock.h"
#include "serial/port_slots.h"
#include "term/channel.h"
#include "term/output.h"
#include "term/terminal.h"

namespace ballotix {
namespace {

constexpr int kRing = 2048;
constexpr int kPutTicks = 182;

// The door's side of a caller's line; the test holds the caller's side.
struct Line {
    int door[2] = {-1, -1};    // the door reads door[0], writes door[1]
    int caller[2] = {-1, -1};  // the caller reads caller[0], writes caller[1]
    static Line Socket() {
        Line l;
        int pair[2];
        EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
        l.door[0] = pair[1];
        l.door[1] = pair[1];
        l.caller[0] = pair[0];
        l.caller[1] = pair[0];
        return l;
    }
    static Line Pipes() {
        Line l;
        int in[2], out[2];
        EXPECT_EQ(pipe2(in, O_CLOEXEC), 0);
        EXPECT_EQ(pipe2(out, O_CLOEXEC), 0);
        l.door[0] = in[0];
        l.caller[1] = in[1];
        l.caller[0] = out[0];
        l.door[1] = out[1];
        return l;
    }
    void CloseCaller() {
        if (caller[0] >= 0) close(caller[0]);
        if (caller[1] >= 0 && caller[1] != caller[0]) close(caller[1]);
        caller[0] = caller[1] = -1;
    }
    ~Line() {
        CloseCaller();
        if (door[0] >= 0) close(door[0]);
        if (door[1] >= 0 && door[1] != door[0]) close(door[1]);
    }
};

// Reads until `want` bytes are in, the line ends, or it stays quiet for a long while: a
// driver that loses bytes shows as a short result, never as a test that hangs.
std::string ReadAll(int fd, size_t want) {
    constexpr int kQuietMs = 20000;
    std::string got;
    char buffer[65536];
    while (got.size() < want) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, kQuietMs) <= 0) break;
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        got.append(buffer, static_cast<size_t>(n));
    }
    return got;
}

class ConnectionDriverTest : public ::testing::Test {
  public:
    // A real socket or pty with a reading thread: the waits run on the system's clock, as the
    // door's do; the tests of time-outs put a fake one in its place for their while.
    SystemClock systemClock;
    SerialPorts ports;
    std::shared_ptr<ConnectionState> state;
    ConnectionDriverTest() { ports.clock = &systemClock; }
    void Install(const Line& line, std::shared_ptr<ConnectionFilter> filter = nullptr) {
        InstallStubDriver(ports);
        state = InstallConnectionDriver(ports, ConnectionLine{line.door[0], line.door[1], filter});
        ASSERT_TRUE(ports.driver.PortOpen(0, kRing, kRing));
        ASSERT_EQ(ports.lastError, kPortOk);
    }
    // The bytes go into the ring; what it still holds afterwards waits for the door's next
    // wait, as a flush only writes what the line takes at once.
    void PutIntoRing(std::string_view bytes) {
        for (const char c : bytes) PortPutCharTimeout(ports, 0, static_cast<uint8_t>(c), kPutTicks);
        ports.driver.portFlushOutput(0);
    }
    // As the door's key wait does: the rest goes out as the line takes it.
    void Put(std::string_view bytes) {
        PutIntoRing(bytes);
        constexpr int kWaits = 300;
        for (int i = 0; i < kWaits; ++i) {
            const int fd = ports.driver.portOutputWaitFd(0);
            if (fd < 0) return;
            pollfd p{fd, POLLOUT, 0};
            poll(&p, 1, 100);
            ports.driver.portFlushOutput(0);
        }
    }
};

TEST_F(ConnectionDriverTest, AMegabyteArrivesWholeInLargeWrites) {
    Line line = Line::Socket();
    Install(line);
    std::string data;
    for (int i = 0; i < (1 << 20); ++i) data += static_cast<char>('A' + i % 26);
    std::string got;
    std::thread reader([&] { got = ReadAll(line.caller[0], data.size()); });
    Put(data);
    reader.join();
    EXPECT_EQ(got, data);
    const ConnectionStats stats = ConnectionStatsOf(*state);
    EXPECT_EQ(stats.bytesWritten, data.size());
    // Never a write per byte: each write carries at least a kilobyte, bar the last.
    EXPECT_LE(stats.writeCalls, data.size() / 1024 + 1);
}

TEST_F(ConnectionDriverTest, ASlowReaderLosesNothing) {
    Line line = Line::Pipes();
    Install(line);
    std::string data;
    for (int i = 0; i < 300000; ++i) data += static_cast<char>(i % 251);
    std::string got;
    std::thread reader([&] {
        // Takes its time before it reads at all, then reads in small bites.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        char buffer[512];
        while (got.size() < data.size()) {
            const ssize_t n = read(line.caller[0], buffer, sizeof buffer);
            if (n <= 0) break;
            got.append(buffer, static_cast<size_t>(n));
        }
    });
    Put(data);
    // What is left goes out at close, which waits a little for a slow reader.
    ports.driver.PortClose(0);
    reader.join();
    EXPECT_EQ(got.size(), data.size());
    EXPECT_EQ(got, data);
    EXPECT_EQ(ports.lastError, kPortOk) << "no byte timed out";
}

// A caller whose side takes nothing at all: the first byte that times out is lost, and the
// output after it is dropped without each byte waiting out its time, until the line moves.
TEST_F(ConnectionDriverTest, ALineThatTakesNothingCostsOneTimeOutNotOnePerByte) {
    Line line = Line::Socket();
    Install(line);
    // The time-out runs on a fake clock: each wait for the line lets its time pass at once.
    FakeClock clock{LocalDateTime{1994, 1, 5, 12, 0, 0, 0}};
    ports.clock = &clock;
    int waits = 0;
    ports.waitForLine = [&](int, int ms) {
        ++waits;
        clock.Advance(ms);
    };
    constexpr int kShortTicks = 2;
    const std::string data(4 << 20, 'z');  // far more than the socket's buffers hold
    for (const char c : data) PortPutCharTimeout(ports, 0, static_cast<uint8_t>(c), kShortTicks);
    EXPECT_GE(waits, 1);
    EXPECT_LT(clock.MonotonicMs(), 1000) << "one time-out, not one per byte";
    ports.waitForLine = nullptr;
    ports.clock = &systemClock;
    EXPECT_TRUE(ports.driver.PortCarrier(0));
    // Once the caller reads again, output flows again.
    std::string got;
    std::thread reader([&] { got = ReadAll(line.caller[0], SIZE_MAX); });
    // The door's next waits push what the ring holds; once that moves, nothing is dropped.
    for (int i = 0; i < 50 && ports.driver.portOutputWaitFd(0) >= 0; ++i) {
        pollfd p{line.door[1], POLLOUT, 0};
        poll(&p, 1, 20);
        ports.driver.portFlushOutput(0);
    }
    ports.lastError = kPortOk;
    Put("after");
    ports.driver.PortClearOptions(0, kPortDropLinesOnClose);
    ports.driver.PortClose(0);
    shutdown(line.door[1], SHUT_WR);  // the reader sees the end after the last byte
    reader.join();
    EXPECT_TRUE(got.ends_with("after")) << got.size();
    EXPECT_EQ(ports.lastError, kPortOk);
}

// A caller who takes nothing more when the door ends: the last output gets its while to
// reach him, on the door's clock, and then the line is left.
TEST_F(ConnectionDriverTest, TheCloseWaitsOnTheClockForALineThatTakesNothing) {
    Line line = Line::Socket();
    Install(line);
    FakeClock clock{LocalDateTime{1994, 1, 5, 12, 0, 0, 0}};
    ports.clock = &clock;
    ports.waitForLine = [&](int, int ms) { clock.Advance(ms); };
    constexpr int kShortTicks = 2;
    const std::string data(1 << 20, 'z');  // more than the socket's buffers hold
    for (const char c : data) PortPutCharTimeout(ports, 0, static_cast<uint8_t>(c), kShortTicks);
    ASSERT_GE(ports.driver.portOutputWaitFd(0), 0) << "nothing waits for the line";
    const int64_t before = clock.MonotonicMs();
    ports.driver.PortClose(0);
    constexpr int64_t kCloseDrainMs = 2000;
    EXPECT_GE(clock.MonotonicMs() - before, kCloseDrainMs);
    EXPECT_LE(clock.MonotonicMs() - before, kCloseDrainMs + 100);
    ports.waitForLine = nullptr;
    ports.clock = &systemClock;
}

TEST_F(ConnectionDriverTest, KeysComeInAndTheEndOfInputIsAHangUp) {
    Line line = Line::Socket();
    Install(line);
    PortDriver& d = ports.driver;
    EXPECT_FALSE(d.PortCharReady(0));
    ASSERT_EQ(write(line.caller[1], "hi", 2), 2);
    ASSERT_TRUE(d.PortCharReady(0));
    EXPECT_EQ(d.PortGetChar(0), 'h');
    EXPECT_EQ(d.PortGetChar(0), 'i');
    EXPECT_EQ(d.PortGetChar(0), 255);
    EXPECT_EQ(ports.lastError, kPortBufferEmpty);
    EXPECT_TRUE(d.PortCarrier(0));
    EXPECT_EQ(d.portPollFd(0), line.door[0]);

    line.CloseCaller();
    EXPECT_FALSE(d.PortCharReady(0));
    EXPECT_FALSE(d.PortCarrier(0));
    EXPECT_EQ(d.portPollFd(0), -1) << "a line that is gone is not watched";
    // Output to a line that is gone is dropped at once, never waited on.
    EXPECT_TRUE(d.PortTransmitReady(0));
    Put(std::string(5000, 'x'));
    EXPECT_EQ(ports.lastError, kPortOk);
}

TEST_F(ConnectionDriverTest, AReaderThatWentAwayIsAHangUp) {
    struct sigaction ignore {
    }, old{};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &old);  // as the door's start-up does
    for (bool sockets : {true, false}) {
        Line line = sockets ? Line::Socket() : Line::Pipes();
        Install(line);
        line.CloseCaller();
        Put(std::string(4096, 'x'));
        EXPECT_FALSE(ports.driver.PortCarrier(0)) << (sockets ? "socket" : "pipes");
        ports.driver.PortClose(0);
    }
    sigaction(SIGPIPE, &old, nullptr);
}

TEST_F(ConnectionDriverTest, ALineGoneBeforeTheOpenHasNoCarrier) {
    Line line = Line::Pipes();
    line.CloseCaller();
    Install(line);
    EXPECT_FALSE(ports.driver.PortCarrier(0));
}

TEST_F(ConnectionDriverTest, OpenChecksItsArgumentsAndTheLine) {
    InstallStubDriver(ports);
    auto s = InstallConnectionDriver(ports, ConnectionLine{-1, -1, nullptr});
    EXPECT_FALSE(ports.driver.PortOpen(0, kRing, kRing));
    EXPECT_EQ(ports.lastError, kPortNoUart);
    Line line = Line::Socket();
    Install(line);
    EXPECT_FALSE(ports.driver.PortOpen(1, kRing, kRing)) << "one line, one open port";
    EXPECT_EQ(ports.lastError, kPortNoSlot);
    ports.driver.PortClose(0);
    EXPECT_FALSE(ports.driver.PortOpen(20, kRing, kRing));
    EXPECT_EQ(ports.lastError, kPortBadArgument);
    EXPECT_FALSE(ports.driver.PortOpen(0, 5, kRing));
    EXPECT_EQ(ports.lastError, kPortBadArgument);
}

TEST_F(ConnectionDriverTest, ClosingWithoutDroppingTheLinesKeepsTheConnection) {
    for (bool drop : {false, true}) {
        Line line = Line::Socket();
        Install(line);
        if (!drop) ports.driver.PortClearOptions(0, kPortDropLinesOnClose);
        Put("bye");
        ports.driver.PortClose(0);
        EXPECT_EQ(ReadAll(line.caller[0], 3), "bye");
        pollfd p{line.caller[0], POLLIN, 0};
        // Dropped lines end the connection: the caller's side reads its end at once.
        EXPECT_EQ(poll(&p, 1, 0), drop ? 1 : 0) << drop;
    }
}

TEST_F(ConnectionDriverTest, FilterSitsBetweenLineAndDoor) {
    auto filter = std::make_shared<ConnectionFilter>();
    filter->filterInput = [](std::string_view in, std::string& toDoor, std::string& toLine) {
        for (const char c : in) {
            if (c == '!') {
                toLine += "?";  // answered on the line, never seen by the door
            } else {
                toDoor += c;
            }
        }
    };
    filter->filterOutput = [](std::string_view out, std::string& toLine) {
        for (const char c : out) {
            toLine += c;
            if (c == '\xff') toLine += '\xff';
        }
    };
    Line line = Line::Socket();
    Install(line, filter);
    ASSERT_EQ(write(line.caller[1], "a!b", 3), 3);
    ASSERT_TRUE(ports.driver.PortCharReady(0));
    EXPECT_EQ(ports.driver.PortGetChar(0), 'a');
    EXPECT_EQ(ports.driver.PortGetChar(0), 'b');
    EXPECT_FALSE(ports.driver.PortCharReady(0));
    Put("x\xff");
    EXPECT_EQ(ReadAll(line.caller[0], 4), "?x\xff\xff");
}

// A client that floods the door with requests to be answered and never reads: the answers
// waiting for it stay bounded, and its keys after the flood still arrive.
TEST_F(ConnectionDriverTest, AnswersToAClientThatNeverReadsStayBounded) {
    auto filter = std::make_shared<ConnectionFilter>();
    filter->filterInput = [](std::string_view in, std::string& toDoor, std::string& toLine) {
        for (const char c : in) {
            if (c == '!') {
                toLine += "answer";
            } else {
                toDoor += c;
            }
        }
    };
    Line line = Line::Socket();
    Install(line, filter);
    const std::string flood(4096, '!');
    for (int i = 0; i < 1024; ++i) {  // 4 MB of requests, 24 MB of answers
        ASSERT_EQ(write(line.caller[1], flood.data(), flood.size()),
                  static_cast<ssize_t>(flood.size()));
        while (ports.driver.PortCharReady(0)) ports.driver.PortGetChar(0);
    }
    ASSERT_EQ(write(line.caller[1], "k", 1), 1);
    ASSERT_TRUE(ports.driver.PortCharReady(0));
    EXPECT_EQ(ports.driver.PortGetChar(0), 'k');
    EXPECT_LE(ConnectionStatsOf(*state).mostWaiting, 16384u);
    EXPECT_TRUE(ports.driver.PortCarrier(0));
}

// The caller's window: a pseudo-terminal's size, or what the line's layer learnt, which wins.
TEST_F(ConnectionDriverTest, WindowWidthComesFromThePtyOrTheLayer) {
    int master = -1, slave = -1;
    winsize size{};
    size.ws_col = 132;
    size.ws_row = 50;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, &size), 0);
    InstallStubDriver(ports);
    state = InstallConnectionDriver(ports, ConnectionLine{slave, slave, nullptr});
    ASSERT_TRUE(ports.driver.PortOpen(0, kRing, kRing));
    EXPECT_EQ(ports.driver.portWindowColumns(0), 132);
    size.ws_col = 100;
    ASSERT_EQ(ioctl(master, TIOCSWINSZ, &size), 0);
    EXPECT_EQ(ports.driver.portWindowColumns(0), 100) << "a resized window is seen";
    ports.driver.PortClose(0);
    EXPECT_EQ(ports.driver.portWindowColumns(0), 0) << "no line, no window";

    auto filter = std::make_shared<ConnectionFilter>();
    int told = 0;
    filter->windowColumns = [&told] { return told; };
    filter->start = [](std::string& toLine) { toLine += "hello"; };
    state = InstallConnectionDriver(ports, ConnectionLine{slave, slave, filter});
    ASSERT_TRUE(ports.driver.PortOpen(0, kRing, kRing));
    EXPECT_EQ(ports.driver.portWindowColumns(0), 100) << "the layer knows nothing yet";
    told = 120;
    EXPECT_EQ(ports.driver.portWindowColumns(0), 120);
    EXPECT_EQ(ReadAll(master, 5), "hello") << "the layer's first words go out at open";
    ports.driver.PortClose(0);
    close(master);
    close(slave);

    Line socketLine = Line::Socket();
    Install(socketLine);
    EXPECT_EQ(ports.driver.portWindowColumns(0), 0) << "a socket has no window of its own";
}

TEST_F(ConnectionDriverTest, ATerminalIsRawWhileOpenAndPutBackAtClose) {
    int master = -1, slave = -1;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    termios before{};
    ASSERT_EQ(tcgetattr(slave, &before), 0);
    const int flagsBefore = fcntl(slave, F_GETFL);
    InstallStubDriver(ports);
    state = InstallConnectionDriver(ports, ConnectionLine{slave, slave, nullptr});
    ASSERT_TRUE(ports.driver.PortOpen(0, kRing, kRing));
    termios during{};
    ASSERT_EQ(tcgetattr(slave, &during), 0);
    EXPECT_EQ(during.c_lflag & (ICANON | ECHO | ISIG), 0u);
    EXPECT_EQ(during.c_oflag & OPOST, 0u);
    EXPECT_EQ(cfgetospeed(&during), cfgetospeed(&before)) << "the line keeps its speed";
    ports.driver.PortClose(0);
    termios after{};
    ASSERT_EQ(tcgetattr(slave, &after), 0);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_oflag, before.c_oflag);
    EXPECT_EQ(fcntl(slave, F_GETFL), flagsBefore);
    close(master);
    close(slave);
}

TEST(ConnectionChannelTest, OpenChannelAndCarrierThroughTheTerminalLayer) {
    Line line = Line::Socket();
    SystemClock clock;
    Terminal t;
    InitTerminal(t, clock);
    t.portDriverSelector = [&](PortDriverKind) {
        InstallConnectionDriver(t.ports, ConnectionLine{line.door[0], line.door[1], nullptr});
    };
    InstallPortDriver(t, ConnectionOnStandardIo());
    ASSERT_TRUE(OpenChannel(t, 1));
    EXPECT_TRUE(CarrierPresent(t, 1));
    SendText(t, 1, "hello");
    FlushOutput(t);
    EXPECT_EQ(ReadAll(line.caller[0], 5), "hello");
    line.CloseCaller();
    uint8_t key = 0;
    EXPECT_FALSE(TakeKeyIfAny(t, 1, key));
    EXPECT_FALSE(CarrierPresent(t, 1));
    CloseChannel(t, 1, DtrOnClose::kKeep);
    EXPECT_FALSE(IsChannelOpen(t, 1));
}

TEST(PortDriverTableTest, OpenPortSlotsRunOut) {
    SerialPorts ports;
    for (int slot = 1; slot <= kMaxOpenPorts; ++slot) EXPECT_EQ(TakeOpenPortSlot(ports), slot);
    EXPECT_EQ(TakeOpenPortSlot(ports), 0);
    ReleaseOpenPortSlot(ports, 7);
    EXPECT_EQ(TakeOpenPortSlot(ports), 7);
}

}  // namespace
}  // namespace ballotix
