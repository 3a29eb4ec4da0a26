#pragma once
// Helpers shared by the bulletin maker's tests.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace ballotix::test {

// The console's opening lines, before the first progress dot.
inline const std::string kBulletinBanner =
    "\n\x1b[0;34;40;1mBloxbull Bulletin maker for Ballotix 3.50.\n"
    "\x1b[0;34;40;1mWritten for the Ballotix voting door.\n";
// The same without colours: the console of a run whose output is no terminal.
inline const std::string kPlainBulletinBanner =
    "\nBloxbull Bulletin maker for Ballotix 3.50.\n"
    "Written for the Ballotix voting door.\n";

// The names in a directory, sorted: shows files created, and temporary files left behind.
inline std::vector<std::string> DirectoryEntries(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        names.push_back(e.path().filename());
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace ballotix::test
