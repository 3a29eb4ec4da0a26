#pragma once
// Helpers of the booth-management tests: a configuration of a chosen BBS type and booth list,
// the configuration file's text as the door writes it, and a caller on the line.
#include <string>
#include <utility>
#include <vector>

#include "tests/harness/door_test_util.h"
#include "tests/harness/session_harness.h"

namespace ballotix::test {

using BoothList = std::vector<std::pair<std::string, std::string>>;

// The configuration's settings lines 1 to 8 for a BBS type and SysOp level.
inline std::vector<std::string> SettingsLines(int bbsType, int sysopLevel) {
    return {std::to_string(bbsType),
            "1",
            std::to_string(sysopLevel),
            "",
            "",
            "Test Board",
            "TEST SYSOP",
            "0"};
}

// The configuration file as the door writes it: settings, count, booths, an empty line, the
// comment block and an empty line.
inline std::string ConfigBytes(int bbsType, int sysopLevel, const BoothList& booths) {
    std::vector<std::string> lines = SettingsLines(bbsType, sysopLevel);
    lines.push_back(std::to_string(booths.size()));
    for (const auto& [name, description] : booths) {
        lines.push_back(name);
        lines.push_back(description);
    }
    lines.push_back("");
    for (const std::string& line : ConfigCommentBlock()) lines.push_back(line);
    lines.push_back("");
    return CrlfText(lines);
}

// Writes BALLOTIX.CFG (in a person's layout: no comment block) and a level file.
inline void WriteConfig(const ScratchDir& dir, int bbsType, int sysopLevel,
                        const BoothList& booths) {
    std::vector<std::string> lines = SettingsLines(bbsType, sysopLevel);
    lines.push_back(std::to_string(booths.size()));
    for (const auto& [name, description] : booths) {
        lines.push_back(name);
        lines.push_back(description);
    }
    dir.WriteLines("BALLOTIX.CFG", lines);
    dir.WriteLines("BLOXLEV.INF", {"Vote level", "0", "List level", "0", "Results level", "0",
                                   "Edit level", "0", "Create level", "0", "Delete level", "0"});
}

inline BoothList NumberedBooths(int n) {
    BoothList booths;
    for (int i = 1; i <= n; ++i) {
        const std::string number = std::to_string(i);
        booths.emplace_back("B" + number, "Booth " + number);
    }
    return booths;
}

}  // namespace ballotix::test
