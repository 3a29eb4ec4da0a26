#pragma once
// The level file BLOXLEV.INF: the access level each command needs.
#include <cstdint>
#include <string_view>

#include "base/text_file.h"

namespace ballotix {

// The six required levels, in the order of the level file.
struct CommandLevels {
    int32_t vote = 0, list = 0, results = 0, edit = 0, create = 0, remove = 0;
    bool operator==(const CommandLevels&) const = default;
};

// The largest level file: six pairs of a label (free text, a line's width) and a value line
// of 15 characters. A larger file is damaged.
constexpr size_t kMaxLevelFileBytes =
    TextLinesBound(6, 80) + TextLinesBound(6, 15) + kFileTailSlack;

// Reads a level file: kMissing when the file cannot be opened,
// kInvalidLevel when a value line has no defined value within -32768..32767. `levels` is
// changed only when the whole file is good.
enum class LevelProblem { kNone, kMissing, kInvalidLevel };
LevelProblem LoadLevelFile(std::string_view dosName, CommandLevels& levels);
int32_t ParseLevel(std::string_view text);
// As ParseLevel, but tells whether the text has a defined value within -32768..32767.
bool ParseLevelChecked(std::string_view text, int32_t& value);

}  // namespace ballotix
