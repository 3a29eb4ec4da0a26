// A remote session idling at the main menu: the built door with "/IM" and the caller on a
// socket pair, measured from outside for a number of seconds (default 60), twice: headless
// (no terminal, as under a BBS) and with a local console (a pseudo-terminal as the door's
// controlling terminal, showing the status clock). Goal in both: at most one wake-up a
// minute (counted as voluntary context switches) and under 1 ms of processor time a minute.
// Then the caller hangs up, and the time until the door has ended is shown (it should be
// well under a second).
//
//   remote_idle_bench [seconds] [door]     (door: another ballotix to measure, for a before)
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

void WriteDosLines(const std::string& path, const std::vector<std::string>& lines) {
    std::ofstream out(path, std::ios::binary);
    for (const std::string& line : lines) out << line << "\r\n";
}

// Run time in nanoseconds from /proc/<pid>/schedstat.
long long CpuNs(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/schedstat");
    long long ns = -1;
    in >> ns;
    return ns;
}

long long VoluntarySwitches(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string key;
    long long value = -1;
    while (in >> key) {
        if (key == "voluntary_ctxt_switches:") {
            in >> value;
            break;
        }
    }
    return value;
}

bool WaitFor(int fd, std::string& seen, const std::string& text, int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    char buffer[4096];
    while (seen.find(text) == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              end - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0) return false;
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) return false;
        seen.append(buffer, static_cast<size_t>(n));
    }
    return true;
}

enum class Console { kHeadless, kPty };

struct IdleResult {
    bool ok = false;
    double cpuMs = 0;
    long long wakeups = 0;
    double endMs = 0;
    int exitCode = -1;
};

// Keeps the console's output read, so a door drawing its status clock never blocks on it.
void Drain(int fd) {
    if (fd < 0) return;
    char buffer[4096];
    while (read(fd, buffer, sizeof buffer) > 0) {
    }
}

IdleResult MeasureIdle(const char* door, Console console, int seconds) {
    IdleResult result;
    char pattern[] = "/tmp/ballotix-idle-XXXXXX";
    if (mkdtemp(pattern) == nullptr) return result;
    const std::string dir = pattern;
    WriteDosLines(dir + "/BALLOTIX.CFG",
                  {"2", "1", "100", "", "", "Bench Board", "BENCH SYSOP", "0", "0"});
    WriteDosLines(dir + "/BLOXLEV.INF",
                  {"V", "0", "L", "0", "R", "0", "E", "0", "C", "0", "D", "0"});
    WriteDosLines(dir + "/DORINFO1.DEF", {"Bench Board", "BENCH", "SYSOP", "COM1", "38400 BAUD",
                                          "0", "IDLE", "CALLER", "Town", "1", "10", "60"});
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return result;
    int master = -1;
    int slave = -1;
    if (console == Console::kPty) {
        winsize size{};
        size.ws_row = 25;
        size.ws_col = 80;
        if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) return result;
        fcntl(master, F_SETFL, O_NONBLOCK);
        fcntl(master, F_SETFD, FD_CLOEXEC);
    }
    const pid_t pid = fork();
    if (pid == 0) {
        // A session of its own: without a pty the door has no terminal and runs headless, as
        // under a BBS; with one, that pty is its terminal, the SysOp's console.
        setsid();
        if (slave >= 0) ioctl(slave, TIOCSCTTY, 0);
        dup2(pair[1], 0);
        dup2(pair[1], 1);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 2);
        close_range(3, UINT_MAX, 0);
        if (chdir(dir.c_str()) != 0) _exit(126);
        setenv("TERM", "xterm", 1);
        execl(door, door, "/IM", "/Q", "/L", nullptr);
        _exit(127);
    }
    if (slave >= 0) close(slave);
    close(pair[1]);
    std::string seen;
    if (!WaitFor(pair[0], seen, "Ballotix Command", 10000)) {
        std::printf("remote idle: the door did not reach its menu\n");
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return result;
    }
    // Let the prompt settle into its wait before measuring.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    Drain(master);
    const long long cpuBefore = CpuNs(pid);
    const long long switchesBefore = VoluntarySwitches(pid);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (master < 0) {
            std::this_thread::sleep_until(end);
            break;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              end - std::chrono::steady_clock::now())
                              .count();
        pollfd p{master, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(std::max<long long>(left, 0))) > 0) Drain(master);
    }
    result.cpuMs = (CpuNs(pid) - cpuBefore) / 1e6;
    result.wakeups = VoluntarySwitches(pid) - switchesBefore;

    const auto hangUp = std::chrono::steady_clock::now();
    close(pair[0]);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        Drain(master);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    result.endMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - hangUp)
            .count();
    if (master >= 0) close(master);
    std::filesystem::remove_all(dir);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.ok = true;
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;
    const char* door = argc > 2 ? argv[2] : BALLOTIX_BIN;
    int failures = 0;
    for (const Console console : {Console::kHeadless, Console::kPty}) {
        const IdleResult r = MeasureIdle(door, console, seconds);
        if (!r.ok) {
            ++failures;
            continue;
        }
        const double minutes = seconds / 60.0;
        const double cpuPerMinute = r.cpuMs / minutes;
        const double wakeupsPerMinute = static_cast<double>(r.wakeups) / minutes;
        std::printf(
            "remote idle, %s: %d s at the menu: %.3f ms CPU (%.3f ms a minute, goal < 1) %s; "
            "%lld wake-ups (%.2f a minute, goal <= 1) %s; ended %.1f ms after the hang-up, "
            "exit %d\n",
            console == Console::kPty ? "with a console" : "headless", seconds, r.cpuMs,
            cpuPerMinute, cpuPerMinute < 1.0 ? "OK" : "OVER", r.wakeups, wakeupsPerMinute,
            wakeupsPerMinute <= 1.0 ? "OK" : "OVER", r.endMs, r.exitCode);
    }
    return failures == 0 ? 0 : 1;
}
