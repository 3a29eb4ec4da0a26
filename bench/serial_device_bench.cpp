// The serial-device driver on a pty standing in for the caller's line:
// 1. 1 MB sent through the driver's timed put at full speed: throughput and the number of
//    write calls (goal: at least 20 MB/s, no write per byte);
// 2. the processor time of a key wait on the silent line (goal: under 2 ms per 10 s), and
//    how soon after the caller types the wait ends.
//
//   serial_device_bench [wait-seconds]
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "bench/cpu_time.h"
#include "serial/serial_device_driver.h"
#include "serial/serial_device_state.h"
#include "term/channel.h"
#include "term/prompts.h"

using namespace ballotix;

namespace {

constexpr size_t kBytes = 1 << 20;
constexpr int kPutTicks = 182;

// Write system calls of this process so far (the "syscw" line of /proc/self/io).
long WriteCalls() {
    std::ifstream io("/proc/self/io");
    std::string key;
    long value = 0;
    while (io >> key >> value) {
        if (key == "syscw:") return value;
    }
    return -1;
}

struct Pty {
    int master = -1;
    std::string slave;
    bool Open() {
        master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return false;
        char name[128] = {};
        if (ptsname_r(master, name, sizeof name) != 0) return false;
        slave = name;
        termios tio{};
        tcgetattr(master, &tio);
        cfmakeraw(&tio);
        tcsetattr(master, TCSANOW, &tio);
        return true;
    }
};

bool OpenLine(Terminal& t, Clock& clock, Pty& pty, std::shared_ptr<SerialDevices>& devices) {
    InitTerminal(t, clock);
    t.LocalMode = false;
    t.LocalDisplay = false;
    devices = InstallSerialDeviceDriver(t.ports);
    t.ports.devicePath[0] = pty.slave;
    return OpenChannel(t, 1);
}

int Throughput() {
    SystemClock clock;
    Pty pty;
    if (!pty.Open()) return 1;
    Terminal t;
    std::shared_ptr<SerialDevices> devices;
    if (!OpenLine(t, clock, pty, devices)) return 1;

    std::atomic<size_t> received{0};
    std::thread caller([&] {
        char buffer[65536];
        while (received < kBytes) {
            const ssize_t n = read(pty.master, buffer, sizeof buffer);
            if (n <= 0) break;
            received += static_cast<size_t>(n);
        }
    });

    const long writesBefore = WriteCalls();
    const auto start = std::chrono::steady_clock::now();
    for (size_t i = 0; i < kBytes; ++i) {
        PortPutCharTimeout(t.ports, 0, static_cast<uint8_t>('a' + i % 26), kPutTicks);
    }
    FlushOutput(t);
    const DevicePort* port = Find(*devices, 0);
    while (received < kBytes && port != nullptr && port->tx.count > 0) FlushOutput(t);
    caller.join();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const long writes = WriteCalls() - writesBefore;

    const double mbPerSecond = static_cast<double>(received) / (1 << 20) / seconds;
    std::printf(
        "1 MB through the driver: %zu bytes in %.3f s = %.1f MB/s, %ld write calls "
        "(%.0f bytes per write); goal >= 20 MB/s, no write per byte: %s\n",
        received.load(), seconds, mbPerSecond, writes,
        writes > 0 ? static_cast<double>(received) / static_cast<double>(writes) : 0.0,
        mbPerSecond >= 20.0 && writes * 64 < static_cast<long>(kBytes) ? "met" : "NOT met");
    return t.ports.lastError == 0 && received == kBytes ? 0 : 1;
}

int IdleWait(int seconds) {
    SystemClock clock;
    Pty pty;
    if (!pty.Open()) return 1;
    Terminal t;
    std::shared_ptr<SerialDevices> devices;
    if (!OpenLine(t, clock, pty, devices)) return 1;

    std::chrono::steady_clock::time_point typed;
    std::thread caller([&] {
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
        const char key = 'k';
        typed = std::chrono::steady_clock::now();
        ssize_t ignored = write(pty.master, &key, 1);
        (void)ignored;
    });
    const double cpuBefore = CpuMs();
    const auto start = std::chrono::steady_clock::now();
    const uint8_t key = PromptKey({t, 1}, "");
    const auto returned = std::chrono::steady_clock::now();
    const double waited = std::chrono::duration<double>(returned - start).count();
    const double cpu = CpuMs() - cpuBefore;
    caller.join();
    // The wait sleeps up to a second at a time: a key must end it at once, not at the next look.
    const double latencyMs = std::chrono::duration<double, std::milli>(returned - typed).count();
    const double per10s = cpu * 10.0 / waited;
    std::printf(
        "key wait on the silent line: %.1f s waited, %.2f ms CPU (%.2f ms per 10 s); "
        "goal under 2 ms per 10 s: %s; key %s %.2f ms after it was typed\n",
        waited, cpu, per10s, per10s < 2.0 ? "met" : "NOT met", key == 'k' ? "received" : "LOST",
        latencyMs);
    return key == 'k' ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 10;
    const int a = Throughput();
    const int b = IdleWait(seconds);
    return a | b;
}
