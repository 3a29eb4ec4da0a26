// Mean wall time of one bloxbull run over 100 booths of 40 choices each: the two bulletins
// (goal: under 20 ms), and the two bulletins with the web page and the data (goal: all four
// files under 30 ms).
// Usage: bloxbull_bench [runs]
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// POSIX leaves this declaration to the program; RunOnce hands it to the child so that it inherits
// the environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kBooths = 100;
constexpr int kChoices = 40;

// The lines are joined first and written in one call. The stream is a temporary, so the file is
// closed by the end of that statement, before any child process reads it.
void WriteLines(const fs::path& path, const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines) bytes += line + "\r\n";
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Fills an existing directory with one configuration file and one file per booth. The
// configuration has nine leading lines, the last being the booth count, then two lines per booth;
// a booth file has nine leading lines, then a vote count and a text per choice.
void MakeData(const fs::path& dir) {
    std::vector<std::string> config = {"2",
                                       "1",
                                       "100",
                                       "VOTES\\",
                                       "BALLOTIX.LOG",
                                       "Bench Board",
                                       "SYSOP",
                                       "0",
                                       std::to_string(kBooths)};
    fs::create_directory(dir / "VOTES");
    for (int b = 1; b <= kBooths; ++b) {
        const std::string name = "BOOTH" + std::to_string(b);
        // Each tenth booth gets a "!" in the configuration only: "!BOOTH10" is listed, while its
        // file stays BOOTH10.VTE.
        config.push_back(b % 10 == 0 ? "!" + name : name);
        config.push_back("Benchmark booth " + std::to_string(b));
        std::vector<std::string> booth = {"Booth " + std::to_string(b),
                                          "BENCH CALLER",
                                          "1-05-94",
                                          "yes",
                                          "yes",
                                          "",
                                          "0",
                                          "Which of these do you like?",
                                          std::to_string(kChoices)};
        int total = 0;
        for (int c = 1; c <= kChoices; ++c) {
            // A fixed formula giving 0 to 49, so every benchmark run works on the same data: booth
            // 1, choice 4 gives 59 % 50 = 9.
            const int votes = (b * 7 + c * 13) % 50;
            total += votes;
            booth.push_back(std::to_string(votes));
            booth.push_back("Choice number " + std::to_string(c) + " of booth " +
                            std::to_string(b));
        }
        // Fills the empty sixth line with the sum, known only after the loop. The index must
        // follow if leading lines are added before it.
        booth[5] = std::to_string(total);
        WriteLines(dir / "VOTES" / (name + ".VTE"), booth);
    }
    WriteLines(dir / "BALLOTIX.CFG", config);
}

enum class Outputs { kBulletins, kBulletinsAndWeb };

// One run with the console sent to /dev/null; false when it does not end with exit code 0.
bool RunOnce(const std::string& bin, Outputs outputs) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Only standard output is redirected; error messages of the child still appear.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    // The file names are relative, so the current directory must already be the one MakeData
    // filled.
    std::vector<std::string> args = {bin, "BALLOTIX.CFG", "BULLETIN.TXT", "BULLETIN.ANS"};
    if (outputs == Outputs::kBulletinsAndWeb) {
        args.insert(args.end(), {"--html", "RESULTS.HTM", "--json=RESULTS.JSN"});
    }
    std::vector<char*> argv;
    // These pointers refer into the strings of args, which must not change until the spawn is
    // done. The closing null marks the end of the list.
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid;
    // Returns the error number itself instead of setting errno; pid is meaningful only when it is
    // 0.
    const int err = posix_spawn(&pid, bin.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (err != 0) return false;
    int status = 0;
    pid_t waited;
    // A signal can interrupt the wait; trying again keeps the child from being left unreaped.
    do {
        waited = waitpid(pid, &status, 0);
    } while (waited < 0 && errno == EINTR);
    // The exit code is defined only for a normal exit, so a child killed by a signal counts as
    // failed.
    return waited == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Text that is no number reads as 0 and becomes 1, which also keeps the division by runs
    // valid.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    // Set by the build. A relative path would be resolved after the change of directory below,
    // since posix_spawn does not search PATH.
    const std::string bin = BLOXBULL_BIN;
    std::string templ = (fs::temp_directory_path() / "bloxbull-bench-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so templ holds the real directory name
    // afterwards.
    if (mkdtemp(templ.data()) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const fs::path dir = templ;
    MakeData(dir);
    fs::current_path(dir);

    // Mean milliseconds of a run, after a warm-up run (page cache, the program's own pages);
    // negative when a run fails.
    const auto meanMs = [&](Outputs outputs) {
        if (!RunOnce(bin, outputs)) return -1.0;
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < runs; ++i) {
            if (!RunOnce(bin, outputs)) return -1.0;
        }
        const auto elapsed = std::chrono::steady_clock::now() - start;
        // The time covers starting the process and waiting for its end, not just its own work: 300
        // ms over 20 runs gives 15.
        return std::chrono::duration<double, std::milli>(elapsed).count() / runs;
    };
    const double bulletinsMs = meanMs(Outputs::kBulletins);
    const double allMs = meanMs(Outputs::kBulletinsAndWeb);
    const bool ok = bulletinsMs >= 0 && allMs >= 0;
    // Sizes are taken before the directory is removed, and only after success, because file_size
    // throws for a file that does not exist.
    const std::uintmax_t bulletinBytes = ok ? fs::file_size(dir / "BULLETIN.ANS") : 0;
    const std::uintmax_t pageBytes = ok ? fs::file_size(dir / "RESULTS.HTM") : 0;
    const std::uintmax_t dataBytes = ok ? fs::file_size(dir / "RESULTS.JSN") : 0;

    // Leaves the directory first so the process does not stay in one that is gone. Cleaning up
    // before the check of ok removes the data after failed runs too.
    fs::current_path(fs::temp_directory_path());
    fs::remove_all(dir);
    if (!ok) {
        std::fprintf(stderr, "bloxbull did not end with exit code 0\n");
        return 1;
    }
    std::printf(
        "bloxbull: %d booths x %d choices, ANSI bulletin %ju bytes, page %ju bytes, "
        "data %ju bytes\n",
        kBooths, kChoices, bulletinBytes, pageBytes, dataBytes);
    std::printf("mean wall time per run over %d runs, two bulletins: %.2f ms (goal: under 20 ms)\n",
                runs, bulletinsMs);
    std::printf(
        "mean wall time per run over %d runs, all four files: %.2f ms (goal: under 30 ms)\n", runs,
        allMs);
    // The goals are only printed; slower times do not change the exit code.
    return 0;
}
