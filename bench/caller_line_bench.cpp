// Output through the caller's line in each encoding: screen text heavy with CP437 graphics
// (bars, boxes, rules) sent with SendText through the connection driver to a socket pair read
// as fast as the other side can, the local display on (headless, into the screen model), on
// a window of 132 columns so the 80-column line ends are worked out too. Goal: at least 20 MB
// of the door's bytes a second in the UTF-8 path, in writes of 1 KB or more, as in CP437
// (each run's last write, at its end, may be shorter).
//
//   caller_line_bench [megabytes]
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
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

namespace {

// Graph rows, a rule and a framed text line, as the results and bulletins send them.
std::string SampleScreen() {
    std::string s;
    for (int i = 0; i < 8; ++i) {
        s += "\x1b[1;36mChoice number " + std::to_string(i) + "                 12   ";
        s += "\x1b[1;33m\xB3\x1b[1;36m" + std::string(20 + i * 3, '\xDB') + "\r\n";
    }
    s += std::string(80, '\xC4') + "\r\n";
    s += "\xC9" + std::string(78, '\xCD') + "\xBB\r\n";
    s += "\xBA Caf\x82 na\x8Bve \x9B \xAB \xF1 \xE1 \xFE" + std::string(60, ' ') + "\xBA\r\n";
    return s;
}

struct Result {
    double doorMBs = 0, wireMBs = 0;
    ConnectionStats stats;
};

Result Run(LineEncoding encoding, size_t total) {
    SystemClock clock;
    Terminal t;
    InitTerminal(t, clock);
    bench::BenchConnection connection;
    if (!bench::OpenBenchConnection(t, connection)) std::exit(1);
    const std::shared_ptr<ConnectionState> state = connection.state;
    t.callerLine.encoding = encoding;
    t.callerLine.probedColumns = 132;
    RefreshWindowColumns(t, 0);
    const std::string screen = SampleScreen();

    constexpr int kRuns = 5;  // the best run counts: a shared machine adds noise, never speed
    double best = 1e9;
    uint64_t wireBytes = 0;
    for (int run = 0; run < kRuns; ++run) {
        const uint64_t before = ConnectionStatsOf(*state).bytesWritten;
        std::atomic<bool> done = false;
        std::thread reader([&] {
            char buffer[65536];
            for (;;) {
                const bool last = done;  // after the writer's end: what is left, then stop
                const ssize_t n = recv(connection.callerFd, buffer, sizeof buffer, MSG_DONTWAIT);
                if (n <= 0 && last) break;
                if (n <= 0) std::this_thread::yield();
            }
        });
        const auto start = std::chrono::steady_clock::now();
        size_t sent = 0;
        while (sent < total) {
            const size_t n = std::min(screen.size(), total - sent);
            SendText(t, 1, std::string_view(screen).substr(0, n));
            sent += n;
        }
        FlushOutput(t);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        done = true;
        reader.join();
        best = std::min(best, seconds);
        wireBytes = ConnectionStatsOf(*state).bytesWritten - before;
    }
    Result r;
    r.stats = ConnectionStatsOf(*state);
    r.doorMBs = static_cast<double>(total) / (1 << 20) / best;
    r.wireMBs = static_cast<double>(wireBytes) / (1 << 20) / best;
    CloseChannel(t, 1, DtrOnClose::kKeep);
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    const size_t total = static_cast<size_t>(argc > 1 ? std::atof(argv[1]) : 2.0) * (1 << 20);
    for (const LineEncoding encoding : {LineEncoding::kCp437, LineEncoding::kUtf8}) {
        const Result r = Run(encoding, total);
        const double average = static_cast<double>(r.stats.bytesWritten) / r.stats.writeCalls;
        std::printf(
            "caller line %-5s: %.1f MB/s of the door's bytes (goal >= 20) %s, %.1f MB/s on the "
            "wire; %llu writes, average %.0f bytes, smallest %llu (goal: 1 KB or more but the "
            "last)\n",
            encoding == LineEncoding::kUtf8 ? "UTF-8" : "CP437", r.doorMBs,
            r.doorMBs >= 20 ? "OK" : "UNDER", r.wireMBs,
            static_cast<unsigned long long>(r.stats.writeCalls), average,
            static_cast<unsigned long long>(r.stats.smallestWrite));
    }
    return 0;
}
