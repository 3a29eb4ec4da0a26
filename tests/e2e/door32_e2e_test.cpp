// The built door as a telnet BBS runs it with "/DOOR32": the caller's telnet socket inherited
// under the number DOOR32.SYS names. The caller's client negotiates first, then votes; its
// negotiation never arrives as keys, and closing the client ends the session.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/harness/door_test_util.h"
#include "tests/harness/pty_runner.h"
#include "tests/harness/session_harness.h"
#include "tests/harness/terminal_harness.h"

namespace ballotix {
namespace {

using test::PtyRunner;

// Keeps a hung door from hanging the test; never a measure of speed.
constexpr int kPatienceMs = 30000;

std::string Bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) s.push_back(static_cast<char>(v));
    return s;
}
constexpr int kIac = 255, kDont = 254, kDo = 253, kWill = 251, kSb = 250, kSe = 240;
constexpr int kEcho = 1, kSga = 3, kTerminalType = 24, kWindowSize = 31;

// A caller's telnet client on a loopback TCP connection, and the door's end of it.
class TelnetCall {
  public:
    TelnetCall() {
        const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            listen(listener, 1) != 0 ||
            getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            if (listener >= 0) close(listener);
            return;
        }
        client_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (client_ >= 0 &&
            connect(client_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
            door_ = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        }
        close(listener);
    }
    ~TelnetCall() {
        if (client_ >= 0) close(client_);
        ReleaseDoorEnd();
    }
    bool ok() const { return client_ >= 0 && door_ >= 3; }
    int doorEnd() const { return door_; }
    void ReleaseDoorEnd() {
        if (door_ >= 0) close(door_);
        door_ = -1;
    }
    void Send(const std::string& bytes) {
        ASSERT_EQ(send(client_, bytes.data(), bytes.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(bytes.size()));
    }
    bool WaitFor(const std::string& text, int timeoutMs) {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (received_.find(text) == std::string::npos) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            pollfd p{client_, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
            char buffer[4096];
            const ssize_t n = recv(client_, buffer, sizeof buffer, 0);
            if (n <= 0) return false;
            received_.append(buffer, static_cast<size_t>(n));
        }
        return true;
    }
    void HangUp() {
        close(client_);
        client_ = -1;
    }
    const std::string& Received() const { return received_; }

  private:
    int client_ = -1;
    int door_ = -1;
    std::string received_;
};

struct Node {
    test::ScratchDir dir;
    std::string nodeDir;
    Node() {
        std::filesystem::copy(std::string(SOURCE_DIR) + "/demo", dir.path(),
                              std::filesystem::copy_options::recursive);
        nodeDir = dir.path() + "/node1/";
        std::filesystem::create_directory(nodeDir);
    }
    // Written lower case and LF-only, as Linux BBSes do.
    void WriteDoor32(int commType, int handle) const {
        dir.WriteRaw("node1/door32.sys", std::to_string(commType) + "\n" + std::to_string(handle) +
                                             "\n38400\nSynchronet 3.20\n17\nJane Doe\nJDOE\n50\n"
                                             "45\n1\n1\n");
    }
    std::vector<std::string> Args() const { return {"/door32", "/Q", "/P" + nodeDir}; }
};

TEST(Door32E2E, TelnetCallerNegotiatesVotesAndHangsUp) {
    Node node;
    TelnetCall call;
    ASSERT_TRUE(call.ok());
    node.WriteDoor32(2, call.doorEnd());
    PtyRunner console;  // the SysOp's terminal
    console.inheritedFd = call.doorEnd();
    ASSERT_TRUE(console.Start(BALLOTIX_BIN, node.Args(), node.dir.path()));
    call.ReleaseDoorEnd();

    // What a client sends as it connects: its offers and a window size.
    call.Send(Bytes({kIac, kWill, kTerminalType, kIac, kWill, kWindowSize, kIac, kDo, kEcho, kIac,
                     kSb, kWindowSize, 0, 80, 0, 25, kIac, kSe}));
    const struct {
        std::string waitFor, keys;
    } steps[] = {
        {"Ballotix Command", "V"},
        {"Which Booth?", "1\r\n"},                        // Enter as CR LF
        {"Which Choice?", "2\r" + std::string(1, '\0')},  // and as CR NUL
        {"G)raph Results", "C"},
        {"Percent", " "},
        {"The most popular choice(s):", " "},
        {"Which Booth?", "\r\n"},
    };
    for (const auto& step : steps) {
        ASSERT_TRUE(call.WaitFor(step.waitFor, kPatienceMs)) << step.waitFor << "\n"
                                                             << test::Visible(call.Received());
        call.Send(step.keys);
    }
    ASSERT_TRUE(call.WaitFor("Ballotix Command", kPatienceMs));
    // The door offered character mode and asked for the window size first, and took the
    // client's offer without answering it again; the terminal type was refused once; the
    // client's yes to echo was not confirmed again.
    EXPECT_EQ(call.Received().rfind(
                  Bytes({kIac, kWill, kEcho, kIac, kWill, kSga, kIac, kDo, kWindowSize}), 0),
              0u)
        << test::Visible(call.Received().substr(0, 20));
    EXPECT_NE(call.Received().find(Bytes({kIac, kDont, kTerminalType})), std::string::npos);
    EXPECT_EQ(call.Received().find(Bytes({kIac, kDont, kWindowSize})), std::string::npos);
    EXPECT_EQ(call.Received().find(Bytes({kIac, kWill, kEcho}), 1), std::string::npos);
    // Nothing of the negotiation was taken as a key.
    EXPECT_EQ(call.Received().find("Incorrect Input!"), std::string::npos);

    call.HangUp();
    EXPECT_EQ(console.WaitExit(kPatienceMs), 0);

    std::vector<std::string> booth = test::SampleBooth{.change = true}.Lines();
    booth[5] = "8";
    booth[11] = "4";  // Summer, choice 2
    EXPECT_EQ(node.dir.Read("SEASONS.VTE"), test::CrlfText(booth));
    EXPECT_TRUE(node.dir.Read("SEASONS.DAT").ends_with("JDOE\r\n2\r\n"));
    const std::string log = node.dir.Read("BALLOTIX.LOG");
    EXPECT_NE(log.find("*Ballotix* 3.50: [JDOE on at "), std::string::npos) << log;
    EXPECT_NE(log.find("Ballotix: Carrier Lost at "), std::string::npos) << log;
}

// Comm type 1: the BBS's open serial line (a pty pair stands in for it), driven without being
// opened or closed by the door.
TEST(Door32E2E, SerialLineHandedOverCarriesTheSession) {
    Node node;
    const int modem = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(modem, 0);
    ASSERT_EQ(grantpt(modem), 0);
    ASSERT_EQ(unlockpt(modem), 0);
    const int line = open(ptsname(modem), O_RDWR | O_NOCTTY);  // inherited, so no CLOEXEC
    ASSERT_GE(line, 3);
    node.WriteDoor32(1, line);
    PtyRunner console;
    console.inheritedFd = line;
    ASSERT_TRUE(console.Start(BALLOTIX_BIN, node.Args(), node.dir.path()));
    close(line);

    std::string received;
    const auto waitFor = [&](const std::string& text) {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(kPatienceMs);
        while (received.find(text) == std::string::npos &&
               std::chrono::steady_clock::now() < deadline) {
            console.ReadFor(0);  // the SysOp's screen is read too, so the door never blocks
            pollfd p{modem, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0) continue;
            char buffer[4096];
            const ssize_t n = read(modem, buffer, sizeof buffer);
            if (n > 0) received.append(buffer, static_cast<size_t>(n));
        }
        return received.find(text) != std::string::npos;
    };
    ASSERT_TRUE(waitFor("Ballotix Command")) << test::Visible(received);
    ASSERT_EQ(write(modem, "Q", 1), 1);
    ASSERT_TRUE(waitFor("Quit Ballotix? Are you Sure?"));
    ASSERT_EQ(write(modem, "Y", 1), 1);
    // The goodbye reaches the caller on the handed-over line; then the caller hangs up, and
    // the door's pause after the goodbye is no longer waited for (it is tested in process).
    EXPECT_TRUE(waitFor("One Moment...")) << test::Visible(received);
    close(modem);
}

// A telnet-only board may leave the COM port at 0: the socket is the line all the same.
TEST(Door32E2E, SocketServesTheCallerWithNoComPortConfigured) {
    Node node;
    std::string config = node.dir.Read("BALLOTIX.CFG");
    ASSERT_EQ(config.compare(0, 6, "2\r\n1\r\n"), 0);
    config.replace(3, 1, "0");
    node.dir.WriteRaw("BALLOTIX.CFG", config);
    TelnetCall call;
    ASSERT_TRUE(call.ok());
    node.WriteDoor32(2, call.doorEnd());
    PtyRunner console;
    console.inheritedFd = call.doorEnd();
    ASSERT_TRUE(console.Start(BALLOTIX_BIN, node.Args(), node.dir.path()));
    call.ReleaseDoorEnd();
    ASSERT_TRUE(call.WaitFor("Ballotix Command", kPatienceMs)) << test::Visible(call.Received());
    call.HangUp();
    EXPECT_EQ(console.WaitExit(kPatienceMs), 0);
    EXPECT_NE(node.dir.Read("BALLOTIX.LOG").find("Ballotix: Carrier Lost at "), std::string::npos);
}

// Telnet without a BBS in front, as the README sets it up: the connection is the door's
// standard input and output, DOOR32.SYS names handle 0, and the client is a plain telnet
// client that says nothing until the server offers character mode.
TEST(Door32E2E, PlainTelnetClientGetsCharacterMode) {
    Node node;
    TelnetCall call;
    ASSERT_TRUE(call.ok());
    node.WriteDoor32(2, 0);
    PtyRunner console;
    console.childStdin = call.doorEnd();
    console.childStdout = call.doorEnd();
    ASSERT_TRUE(console.Start(BALLOTIX_BIN, node.Args(), node.dir.path()));
    call.ReleaseDoorEnd();
    const std::string offer =
        Bytes({kIac, kWill, kEcho, kIac, kWill, kSga, kIac, kDo, kWindowSize});
    ASSERT_TRUE(call.WaitFor(offer, kPatienceMs)) << test::Visible(call.Received());
    EXPECT_EQ(call.Received().rfind(offer, 0), 0u);
    // The client agrees, and types one key at a time as it now does.
    call.Send(Bytes({kIac, kDo, kEcho, kIac, kDo, kSga, kIac, 252, kWindowSize}));
    ASSERT_TRUE(call.WaitFor("Ballotix Command", kPatienceMs)) << test::Visible(call.Received());
    call.Send("Q");
    ASSERT_TRUE(call.WaitFor("Quit Ballotix? Are you Sure?", kPatienceMs));
    call.Send("Y");
    EXPECT_EQ(console.WaitExit(kPatienceMs), 0);
    // Its yes was taken as the answer it is: nothing was offered twice.
    EXPECT_EQ(call.Received().find(Bytes({kIac, kWill, kEcho}), 1), std::string::npos);
    EXPECT_EQ(call.Received().find(Bytes({kIac, kWill, kSga}), 4), std::string::npos);
    EXPECT_NE(node.dir.Read("BALLOTIX.LOG").find("User exiting Ballotix at "), std::string::npos);
}

TEST(Door32E2E, HandleThatIsNoSocketEndsWithExitThree) {
    Node node;
    node.WriteDoor32(2, 57);  // nothing open under that number
    PtyRunner console;
    ASSERT_TRUE(console.Start(BALLOTIX_BIN, node.Args(), node.dir.path()));
    EXPECT_EQ(console.WaitExit(kPatienceMs), 3);
    EXPECT_NE(console.Output().find("Sorry, could not open com port 1. Aborting Ballotix."),
              std::string::npos)
        << test::Visible(console.Output());
    EXPECT_NE(console.Output().find("handle 57, which is not an open socket"), std::string::npos);
    EXPECT_NE(node.dir.Read("BALLOTIX.LOG").find("Could not open com port 1, exiting Ballotix!!"),
              std::string::npos);
}

TEST(Door32E2E, MissingDropFileEndsWithExitOne) {
    Node node;
    PtyRunner console;
    ASSERT_TRUE(console.Start(BALLOTIX_BIN, node.Args(), node.dir.path()));
    EXPECT_EQ(console.WaitExit(kPatienceMs), 1);
    // Cut to an abort message's 80 characters, which a long scratch path (TMPDIR) reaches.
    const std::string message = "Can't find " + node.nodeDir + "DOOR32.SYS, aborting Ballotix.";
    EXPECT_NE(console.Output().find(message.substr(0, 80)), std::string::npos)
        << test::PtyScreenText(console.Screen());
}

}  // namespace
}  // namespace ballotix
