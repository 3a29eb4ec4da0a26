// The caller's serial line is never the SysOp's console, even when the BBS made it the
// door's controlling terminal.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "serial/serial_device_driver.h"
#include "term/output.h"
#include "tests/harness/pty_line.h"
#include "tests/serial/serial_test_util.h"

namespace ballotix {
namespace {

using test::PtyLine;

// Runs one test body twice, with the local console's descriptor on the caller's own pty or on a
// second one, and opens the port over the first pty each time. The console has to be open before
// OpenChannel, whose effect on it is then checked against the case's consoleKept. A key sent
// afterwards must reach the port in both cases.
enum class ConsoleOn { kTheCallersLine, kAnotherTerminal };

struct ConsoleCase {
    const char* name;
    ConsoleOn console;
    bool consoleKept;
};
void PrintTo(const ConsoleCase& c, std::ostream* os) {
    *os << c.name;
}

class ConsoleLineTest : public ::testing::TestWithParam<ConsoleCase> {};

TEST_P(ConsoleLineTest, TheDoorGoesHeadlessWhenTheConsoleIsTheLine) {
    const ConsoleCase& c = GetParam();
    PtyLine line, other;
    FakeClock clock{LocalDateTime{}};
    Terminal t;
    InitTerminal(t, clock);
    std::shared_ptr<SerialDevices> devices = InstallSerialDeviceDriver(t.ports);
    t.ports.devicePath[0] = line.slavePath;
    const std::string& consolePath =
        c.console == ConsoleOn::kTheCallersLine ? line.slavePath : other.slavePath;
    // The console holds a descriptor of its own beside the port's, so in the first case the two
    // share a terminal but not a descriptor number. O_NOCTTY keeps this open from giving the test
    // a controlling terminal.
    t.console.fd = open(consolePath.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(t.console.fd, 0);

    ASSERT_TRUE(OpenChannel(t, 1));
    EXPECT_EQ(LocalConsoleActive(t.console), c.consoleKept);
    // The caller's keys are the port's either way.
    line.Send("k");
    uint8_t key = 0;
    ASSERT_TRUE(test::WaitForKey(t, 1, key));
    EXPECT_EQ(key, 'k');
    CloseLocalConsole(t.console);
}

INSTANTIATE_TEST_SUITE_P(
    Console, ConsoleLineTest,
    ::testing::Values(ConsoleCase{"OnTheCallersLine", ConsoleOn::kTheCallersLine, false},
                      ConsoleCase{"OnAnotherTerminal", ConsoleOn::kAnotherTerminal, true}),
    [](const ::testing::TestParamInfo<ConsoleCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ballotix
