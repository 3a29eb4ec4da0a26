// How much processor time a door uses while it waits for a key: a PromptKey with the real
// clock, a headless console and a caller's line that stays silent. Goal: under 20 ms of CPU
// for a 10-second wait.
//
//   prompt_wait_bench [seconds]
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "base/halt.h"
#include "bench/bench_line.h"
#include "bench/cpu_time.h"
#include "term/channel.h"
#include "term/prompts.h"

using namespace ballotix;

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 10;
    SystemClock clock;
    Terminal t;
    InitTerminal(t, clock);
    t.LocalMode = false;

    int line[2];
    if (pipe2(line, O_CLOEXEC | O_NONBLOCK) != 0) return 1;
    // A caller's connection that never sends anything: the wait polls its descriptor.
    bench::BenchLine silent;
    silent.writeFd = open("/dev/null", O_WRONLY | O_CLOEXEC);
    silent.pollFd = line[0];
    bench::InstallBenchLine(t, silent);
    if (!OpenChannel(t, 1)) return 1;

    long passes = 0;
    const int64_t start = clock.MonotonicMs();
    t.hooks.KeyWaitHook = [&](int16_t) {
        ++passes;
        if (clock.MonotonicMs() - start >= seconds * 1000L) Halt(0);
    };
    const double cpuBefore = CpuMs();
    try {
        PromptKey({t, 1}, "Your choice?");
    } catch (const ProgramHalt&) {
    }
    const double cpu = CpuMs() - cpuBefore;
    const double wall = static_cast<double>(clock.MonotonicMs() - start);
    std::printf("prompt wait: %.1f s waited, %ld loop passes, %.2f ms CPU (goal < 20 ms) %s\n",
                wall / 1000.0, passes, cpu, cpu < 20.0 ? "OK" : "OVER");
    return 0;
}
