// Time per vote on a full booth: 40 choices and 1000 voters (999 on the disk, plus the one
// voting), each vote re-reading and rewriting both files under the data directory's lock.
// Prints the mean and worst time per vote for first votes and for changed votes, and the
// peak resident set size. The goal is a mean under 5 ms.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/clock.h"
#include "base/text_file.h"
#include "door/records/booth_file.h"
#include "door/records/config_file.h"
#include "door/records/voter_file.h"
#include "door/session/door_context.h"
#include "door/voting/cast_vote.h"

namespace {

using namespace ballotix;
using Clock = std::chrono::steady_clock;

// Both loops run this many votes, and the means at the end divide by it. That holds because the
// figures are printed only when neither loop stopped early.
constexpr int kRounds = 300;

// The counts here must agree with VoterText: 999 votes in all, and all of them on choice 1, since
// each of the 999 voters there is written with a 1.
std::string BoothText() {
    std::string text =
        "Benchmark booth\r\nBENCH SYSOP\r\n1-05-94\r\nyes\r\nyes\r\n999\r\n0\r\n"
        "Which of forty?\r\n40\r\n";
    for (int k = 1; k <= 40; ++k) {
        text += (k == 1 ? "999" : "0") + std::string("\r\n");
        text += "Choice number " + std::to_string(k) + "\r\n";
    }
    return text;
}

// Two lines for each voter, the name and then the choice.
std::string VoterText() {
    std::string text;
    for (int i = 1; i <= 999; ++i) text += "CALLER NUMBER " + std::to_string(i) + "\r\n1\r\n";
    return text;
}

void Restore(const std::string& dir, const std::string& booth, const std::string& voters) {
    CommitTextFile(TextOutFile{dir + "BENCH.VTE", booth});
    CommitTextFile(TextOutFile{dir + "BENCH.DAT", voters});
}

struct Timing {
    double totalMs = 0;
    double worstMs = 0;
    void Add(Clock::duration d) {
        const double ms = std::chrono::duration<double, std::milli>(d).count();
        totalMs += ms;
        worstMs = std::max(worstMs, ms);
    }
};

// The clock stops before the outcome is compared. An unexpected outcome is still added to the
// timing, but the false result ends the caller's loop and no figures are printed.
bool Timed(DoorContext& ctx, const VoteRequest& request, VoteOutcome expected, Timing& timing) {
    const auto start = Clock::now();
    const VoteOutcome outcome = RecordVote(ctx, 1, request);
    timing.Add(Clock::now() - start);
    return outcome == expected;
}

}  // namespace

int main() {
    // mkdtemp writes the directory's real name over the X's, so the pattern has to be a string
    // that can be changed.
    std::string pattern = (std::filesystem::temp_directory_path() / "ballotix-bench-XXXXXX");
    if (mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    // File names are appended directly to this path, so it needs the slash at its end.
    const std::string dir = pattern + "/";

    SystemClock clock;
    DoorContext ctx;
    InitDoorContext(ctx, clock);
    ctx.config.dataPath = dir;
    ctx.config.boothCount = 1;
    // Entry 1 is the booth number that Timed passes to RecordVote, and its name matches the BENCH
    // files Restore writes.
    ctx.config.booths[1] = BoothEntry{"BENCH", "Benchmark booth"};
    // This name must not be among the CALLER NUMBER names, or the first vote would not count as a
    // new one.
    ctx.caller.name = "The Voting Caller";

    const std::string booth = BoothText();
    const std::string voters = VoterText();
    Timing first, changed;
    bool ok = true;
    for (int round = 0; round < kRounds && ok; ++round) {
        Restore(dir, booth, voters);  // not timed: every round is the 1000th voter again
        ok = Timed(ctx, VoteRequest{2, VoteFor::kListedChoice, ""}, VoteOutcome::kVoted, first);
    }
    // Nothing is restored here: the last round above left this caller's vote for choice 2 on the
    // disk. The choices run from 3 to 40 and start over (round 37 gives 40, round 38 gives 3), so
    // each vote differs from the one before and must come back as kChanged.
    for (int round = 0; round < kRounds && ok; ++round) {
        const int16_t choice = static_cast<int16_t>(3 + round % 38);
        ok = Timed(ctx, VoteRequest{choice, VoteFor::kListedChoice, ""}, VoteOutcome::kChanged,
                   changed);
    }
    // Removed before the check of ok, so a failed run leaves no directory behind either.
    std::filesystem::remove_all(pattern);
    if (!ok) {
        std::fprintf(stderr, "a vote was not recorded as expected\n");
        return 1;
    }

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("vote_bench: booth of 40 choices, 1000 voters, %d votes each\n", kRounds);
    std::printf("  first vote:   mean %.3f ms, worst %.3f ms\n", first.totalMs / kRounds,
                first.worstMs);
    std::printf("  changed vote: mean %.3f ms, worst %.3f ms\n", changed.totalMs / kRounds,
                changed.worstMs);
    std::printf("  goal: mean under 5 ms per vote\n");
    // Linux gives ru_maxrss in KiB. It is the peak of the whole process, setup included.
    std::printf("  max RSS: %ld KiB\n", usage.ru_maxrss);
    return 0;
}
