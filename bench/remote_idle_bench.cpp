// A remote session idling at the main menu: the built door with "/IM" and the caller on a
// socket pair, measured from outside for a number of seconds (default 10): processor time
// (goal under 2 ms per 10 s) and wake-ups (goal at most one a second, counted as voluntary
// context switches). Then the caller hangs up, and the time until the door has ended is
// shown (it should be well under a second).
//
//   remote_idle_bench [seconds]
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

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

}  // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 10;
    char pattern[] = "/tmp/ballotix-idle-XXXXXX";
    if (mkdtemp(pattern) == nullptr) return 1;
    const std::string dir = pattern;
    WriteDosLines(dir + "/BALLOTIX.CFG",
                  {"2", "1", "100", "", "", "Bench Board", "BENCH SYSOP", "0", "0"});
    WriteDosLines(dir + "/BLOXLEV.INF",
                  {"V", "0", "L", "0", "R", "0", "E", "0", "C", "0", "D", "0"});
    WriteDosLines(dir + "/DORINFO1.DEF", {"Bench Board", "BENCH", "SYSOP", "COM1", "38400 BAUD",
                                          "0", "IDLE", "CALLER", "Town", "1", "10", "60"});
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return 1;
    const pid_t pid = fork();
    if (pid == 0) {
        setsid();  // no controlling terminal: the door runs headless, as under a BBS
        dup2(pair[1], 0);
        dup2(pair[1], 1);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 2);
        close_range(3, UINT_MAX, 0);
        if (chdir(dir.c_str()) != 0) _exit(126);
        execl(BALLOTIX_BIN, BALLOTIX_BIN, "/IM", "/Q", "/L", nullptr);
        _exit(127);
    }
    close(pair[1]);
    std::string seen;
    if (!WaitFor(pair[0], seen, "Ballotix Command", 10000)) {
        std::printf("remote idle: the door did not reach its menu\n");
        kill(pid, SIGKILL);
        return 1;
    }
    // Let the prompt settle into its wait before measuring.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const long long cpuBefore = CpuNs(pid);
    const long long switchesBefore = VoluntarySwitches(pid);
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    const long long cpu = CpuNs(pid) - cpuBefore;
    const long long wakeups = VoluntarySwitches(pid) - switchesBefore;

    const auto hangUp = std::chrono::steady_clock::now();
    close(pair[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    const double endMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - hangUp)
            .count();
    std::filesystem::remove_all(dir);

    const double cpuMs = cpu / 1e6;
    const double perTen = cpuMs * 10.0 / seconds;
    const double perSecond = static_cast<double>(wakeups) / seconds;
    std::printf(
        "remote idle: %d s at the menu: %.3f ms CPU (%.3f ms per 10 s, goal < 2) %s; "
        "%lld wake-ups (%.2f a second, goal <= 1) %s; ended %.1f ms after the hang-up, exit %d\n",
        seconds, cpuMs, perTen, perTen < 2.0 ? "OK" : "OVER", wakeups, perSecond,
        perSecond <= 1.05 ? "OK" : "OVER", endMs, WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    return 0;
}
