// Output to a caller through the connection driver: 1 MB of screen text with SendText, the
// local display on (headless, into the screen model), to a socket pair read as fast as the
// other side can. Goal: at least 20 MB/s, in writes of 1 KB or more.
//
//   connection_output_bench [megabytes [nolocal]]
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "bench/bench_connection.h"
#include "serial/connection_driver.h"
#include "term/channel.h"
#include "term/output.h"

using namespace ballotix;

int main(int argc, char** argv) {
    const int megabytes = argc > 1 ? std::atoi(argv[1]) : 1;
    // "nolocal": the local display off, to see the line's own share.
    const bool localDisplay = !(argc > 2 && std::string(argv[2]) == "nolocal");
    SystemClock clock;
    Terminal t;
    InitTerminal(t, clock);
    bench::BenchConnection connection;
    if (!bench::OpenBenchConnection(t, connection)) return 1;
    const int callerFd = connection.callerFd;
    t.LocalDisplay = localDisplay;

    std::string line = "\x1b[1;33m12. ";
    while (line.size() < 78) line += "Booth description text ";
    line.resize(78);
    line += "\r\n";
    const size_t total = static_cast<size_t>(megabytes) << 20;
    constexpr int kRuns = 5;  // the best run counts: a shared machine adds noise, never speed
    double best = 1e9;
    size_t received = 0;
    for (int run = 0; run < kRuns; ++run) {
        size_t got = 0;
        std::thread reader([&] {
            char buffer[65536];
            while (got < total) {
                const ssize_t n = read(callerFd, buffer, sizeof buffer);
                if (n <= 0) break;
                got += static_cast<size_t>(n);
            }
        });
        const auto start = std::chrono::steady_clock::now();
        size_t sent = 0;
        while (sent < total) {
            const size_t n = std::min(line.size(), total - sent);
            SendText(t, 1, std::string_view(line).substr(0, n));
            sent += n;
        }
        FlushOutput(t);
        reader.join();
        const double runSeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        best = std::min(best, runSeconds);
        received = got;
    }
    const double seconds = best;
    const ConnectionStats stats = ConnectionStatsOf(*connection.state);
    const double rate = static_cast<double>(received) / (1 << 20) / seconds;
    const double average = static_cast<double>(stats.bytesWritten) / stats.writeCalls;
    std::printf(
        "connection output%s: %zu bytes, best of 5 in %.1f ms = %.1f MB/s (goal >= 20) %s; %llu "
        "writes in all, "
        "average %.0f bytes, smallest %llu (goal: 1 KB or more but the last)\n",
        localDisplay ? "" : " (local display off)", received, seconds * 1000, rate,
        rate >= 20 ? "OK" : "UNDER", static_cast<unsigned long long>(stats.writeCalls), average,
        static_cast<unsigned long long>(stats.smallestWrite));
    CloseChannel(t, 1, DtrOnClose::kKeep);
    return 0;
}
