// A child program runs with the caller's serial port suspended: it does not inherit the line,
// and the port works as before once the child has ended.
#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "serial/serial_device_driver.h"
#include "term/channel.h"
#include "term/output.h"
#include "term/run_external.h"
#include "tests/harness/pty_line.h"
#include "tests/harness/session_harness.h"
#include "tests/serial/serial_test_util.h"

namespace ballotix {
namespace {

using test::PortDescriptor;
using test::PtyLine;
using test::ScratchDir;

TEST(RunExternalPortTest, TheChildNeitherInheritsTheLineNorKeepsItsChanges) {
    ScratchDir dir;
    PtyLine line;
    FakeClock clock{LocalDateTime{}};
    Terminal t;
    InitTerminal(t, clock);
    std::shared_ptr<SerialDevices> devices = InstallSerialDeviceDriver(t.ports);
    t.ports.devicePath[0] = line.slavePath;
    ASSERT_TRUE(OpenChannel(t, 1));

    // The child lists its descriptors and, as a program that opens the line by its name
    // might, puts it back into cooked mode.
    const std::string script = dir.path() + "/child.sh";
    dir.WriteRaw("child.sh", "#!/bin/sh\nls -l /proc/$$/fd > " + dir.path() + "/fds.txt\nstty -F " +
                                 line.slavePath + " sane\n");
    chmod(script.c_str(), 0755);

    SendText(t, 1, "before");
    EXPECT_EQ(RunExternal(t, 1, ExternalProgram::kNamed, script, ""), 0);
    EXPECT_EQ(line.Receive(1000, 6), "before") << "output waiting is sent before the child runs";

    const std::string fds = dir.Read("fds.txt");
    ASSERT_FALSE(fds.empty());
    EXPECT_EQ(fds.find(line.slavePath), std::string::npos) << fds;

    // Raw mode is back, and bytes go both ways.
    termios now{};
    ASSERT_EQ(tcgetattr(PortDescriptor(*devices, 0), &now), 0);
    EXPECT_EQ(now.c_lflag & (ICANON | ECHO), 0u);
    EXPECT_EQ(now.c_oflag & OPOST, 0u);
    SendText(t, 1, "after\n");
    FlushOutput(t);
    EXPECT_EQ(line.Receive(1000, 6), "after\n");
    line.Send("k");
    uint8_t key = 0;
    ASSERT_TRUE(test::WaitForKey(t, 1, key));
    EXPECT_EQ(key, 'k');
}

}  // namespace
}  // namespace ballotix
