// Arbitrary bytes as a configuration file and as a level file. A run-time error (a bad number
// line) is an expected outcome; any other failure, a crash, or a configuration that does not
// read back the same after it was written is a bug.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include "base/halt.h"
#include "door/records/config_file.h"
#include "door/records/level_file.h"
#include "tests/fuzz/fuzz_scratch.h"

namespace {

using namespace ballotix;

void CheckConfig(std::string_view bytes) {
    DoorConfig config;
    std::string message;
    try {
        const ConfigProblem problem =
            LoadConfigFile(fuzz::WriteScratchFile("IN.CFG", bytes), config, message);
        if (problem != ConfigProblem::kNone) {
            if (message.empty()) std::abort();
            return;
        }
    } catch (const RunError&) {
        return;
    }
    if (config.bbsType < 1 || config.bbsType > 6) std::abort();
    if (config.boothCount < 0 || config.boothCount > kMaxBooths) std::abort();
    // A data path ends in a separator: "\" as written by DOS, or "/" as written on Linux.
    if (!config.dataPath.empty() && config.dataPath.back() != '\\' && config.dataPath.back() != '/')
        std::abort();

    // What the door writes, it must read back unchanged.
    const std::string out = fuzz::ScratchDirectory() + "/OUT.CFG";
    SaveConfigFile(out, config);
    DoorConfig again;
    if (LoadConfigFile(out, again) != ConfigProblem::kNone) std::abort();
    if (!(again == config)) std::abort();
}

void CheckLevels(std::string_view bytes) {
    CommandLevels levels{1, 2, 3, 4, 5, 6};
    const CommandLevels before = levels;
    const LevelProblem problem =
        LoadLevelFile(fuzz::WriteScratchFile("BLOXLEV.INF", bytes), levels);
    if (problem == LevelProblem::kMissing) std::abort();
    if (problem == LevelProblem::kInvalidLevel) {
        if (!(levels == before)) std::abort();
        return;
    }
    for (int32_t level :
         {levels.vote, levels.list, levels.results, levels.edit, levels.create, levels.remove}) {
        if (level < INT16_MIN || level > INT16_MAX) std::abort();
    }
}

// The input's first six lines as the value lines of a level file, so that files with
// good values are reached as often as damaged ones.
std::string AsLevelValues(std::string_view bytes) {
    std::string file;
    for (int i = 0; i < 6; ++i) {
        const size_t end = std::min(bytes.find('\n'), bytes.size());
        file += "Label\r\n";
        file += bytes.substr(0, end);
        file += "\r\n";
        bytes.remove_prefix(end < bytes.size() ? end + 1 : end);
    }
    return file;
}

void CheckLevelText(std::string_view text) {
    int32_t value = 0;
    if (ParseLevelChecked(text, value) && ParseLevel(text) != value) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    try {
        CheckConfig(bytes);
        CheckLevels(bytes);
        CheckLevels(AsLevelValues(bytes));
        CheckLevelText(bytes.substr(0, 32));
    } catch (const RunError&) {
    } catch (const ProgramHalt&) {
    }
    return 0;
}
