// Output throughput: 1 MB of screen text through SendText with the local display on
// (headless, so into the screen model) and a caller's line behind a 2048-byte ring like the
// serial driver's. Goal: at least 20 MB/s, and far fewer writes to the line than bytes.
//
//   send_text_bench [megabytes]
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_line.h"
#include "term/channel.h"
#include "term/output.h"

using namespace ballotix;

namespace {

// Screen lines as the door sends them: colour changes, text, line ends.
std::vector<std::string> SampleLines() {
    std::vector<std::string> lines;
    for (int i = 0; i < 64; ++i) {
        std::string text = (i % 4 == 0) ? "\x1b[1;33m" : "\x1b[0;36m";
        text += std::to_string(i + 1) + ". ";
        while (text.size() < 76) text += "Booth description text ";
        text.resize(76);
        text += "\r\n";
        lines.push_back(text);
    }
    return lines;
}

}  // namespace

int main(int argc, char** argv) {
    const size_t total = static_cast<size_t>(argc > 1 ? std::atof(argv[1]) : 1.0) * 1024 * 1024;
    FakeClock clock{LocalDateTime{}};
    const std::vector<std::string> lines = SampleLines();

    double best = 0;
    long writes = 0;
    size_t sent = 0;
    for (int round = 0; round < 5; ++round) {
        Terminal t;
        InitTerminal(t, clock);
        t.LocalMode = false;
        t.LocalDisplay = true;
        bench::BenchLine line;
        line.writeFd = open("/dev/null", O_WRONLY | O_CLOEXEC);
        bench::InstallBenchLine(t, line);
        OpenChannel(t, 1);

        const auto start = std::chrono::steady_clock::now();
        size_t done = 0;
        for (size_t i = 0; done < total; ++i) {
            const std::string& text = lines[i % lines.size()];
            SendText(t, 1, text);
            done += text.size();
        }
        FlushOutput(t);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        const double rate = static_cast<double>(done) / took.count() / (1024.0 * 1024.0);
        if (rate > best) {
            best = rate;
            writes = line.writes;
            sent = line.bytes;
        }
        close(line.writeFd);
    }
    std::printf(
        "send text: %zu bytes, best of 5: %.1f MB/s (goal >= 20 MB/s) %s, %ld writes to "
        "the line (%.0f bytes per write)\n",
        sent, best, best >= 20.0 ? "OK" : "UNDER", writes,
        writes ? static_cast<double>(sent) / static_cast<double>(writes) : 0.0);
    return 0;
}
