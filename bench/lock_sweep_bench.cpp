// Time to take the data directory's lock, its look for a journal and its sweep for left-over
// temporary files included, in a full data directory: 100 booths with booth, voter and
// explanation files, once as plain files and once with every booth and voter file a symbolic
// link into one shared directory (whose targets the sweep looks beside as well). Every vote,
// create, delete and editor save takes the lock once. The goal is a mean under 0.5 ms.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/directory_lock.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kBooths = 100;
constexpr int kRounds = 2000;

void Put(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// DATA holds the booths (or links to SHARED), the working directory the .DOC files.
// Where the booth files of the bench's board are: in the data directory, or behind links.
enum class BoothFiles { kPlain, kLinked };

void MakeBoard(const fs::path& root, BoothFiles files) {
    fs::create_directories(root / "DATA");
    fs::create_directories(root / "SHARED");
    Put(root / "BALLOTIX.CFG", "2\r\n");
    for (int i = 1; i <= kBooths; ++i) {
        const std::string name = "BOOTH" + std::to_string(i);
        Put(root / (name + ".DOC"), "Explanation\r\n");
        for (const char* ext : {".VTE", ".DAT"}) {
            if (files == BoothFiles::kLinked) {
                Put(root / "SHARED" / (name + ext), "x\r\n");
                fs::create_symlink("../SHARED/" + name + ext, root / "DATA" / (name + ext));
            } else {
                Put(root / "DATA" / (name + ext), "x\r\n");
            }
        }
    }
}

double MeanLockMs(const fs::path& root, BoothFiles files) {
    MakeBoard(root, files);
    const fs::path before = fs::current_path();
    fs::current_path(root);
    const auto start = Clock::now();
    for (int round = 0; round < kRounds; ++round) {
        ballotix::DirectoryLock lock("DATA\\", "BALLOTIX.CFG");
    }
    const std::chrono::duration<double, std::milli> total = Clock::now() - start;
    fs::current_path(before);
    return total.count() / kRounds;
}

}  // namespace

int main() {
    std::string pattern = (fs::temp_directory_path() / "ballotix-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const double plain = MeanLockMs(fs::path(pattern) / "plain", BoothFiles::kPlain);
    const double linked = MeanLockMs(fs::path(pattern) / "linked", BoothFiles::kLinked);
    fs::remove_all(pattern);
    std::printf("lock_sweep_bench: %d booths, %d locks each\n", kBooths, kRounds);
    std::printf("  plain files:          mean %.3f ms per lock\n", plain);
    std::printf("  files linked to one directory: mean %.3f ms per lock\n", linked);
    std::printf("  goal: mean under 0.5 ms\n");
    return 0;
}
