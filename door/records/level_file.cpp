// The level file BLOXLEV.INF: the access level each main command requires.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/text_file.h"
#include "base/text_helpers.h"
#include "door/records/level_file.h"

namespace ballotix {

namespace {

constexpr size_t kValueLength = 15;

struct LevelName {
    std::string_view name;
    int32_t value;
};

// The Opus 1.1x level names, whatever BBS the door serves.
constexpr std::array<LevelName, 12> kLevelNames = {{
    {"TWIT", 16},
    {"DISGRACE", 48},
    {"LIMITED", 64},
    {"NORMAL", 80},
    {"WORTHY", 96},
    {"PRIVEL", 112},
    {"FAVORED", 128},
    {"EXTRA", 144},
    {"CLERK", 160},
    {"ASSTSYSOP", 176},
    {"SYSOP", 208},
    {"HIDDEN", 224},
}};

// Whether the text has a defined value, and that value (64 bits, capped, so that a long run
// of digits neither overflows nor comes back inside the usable range).
bool ParseLevelValue(std::string_view text, int64_t& value) {
    value = 0;
    if (!text.empty() && IsDigit(text[0])) {
        constexpr int64_t kCap = int64_t{1} << 32;
        for (char c : text) {
            // Anything after the digits, a blank included, makes the value 0.
            if (!IsDigit(c)) {
                value = 0;
                return true;
            }
            value = value * 10 + (c - '0');
            if (value > kCap) value = kCap;
        }
        return true;
    }
    const std::string upper = UpperCase(text);
    for (const LevelName& level : kLevelNames) {
        if (upper == level.name) {
            value = level.value;
            return true;
        }
    }
    return false;
}

}  // namespace

int32_t ParseLevel(std::string_view text) {
    int64_t value = 0;
    if (!ParseLevelValue(text, value) || value > INT32_MAX) return 0;
    return static_cast<int32_t>(value);
}

bool ParseLevelChecked(std::string_view text, int32_t& value) {
    int64_t parsed = 0;
    // HasAccess compares with a 16-bit required level: nothing wider is usable.
    if (!ParseLevelValue(text, parsed) || parsed < INT16_MIN || parsed > INT16_MAX) {
        value = 0;
        return false;
    }
    value = static_cast<int32_t>(parsed);
    return true;
}

LevelProblem LoadLevelFile(std::string_view dosName, CommandLevels& levels) {
    TextInFile file;
    if (OpenTextIn(file, dosName, kMaxLevelFileBytes) != 0) return LevelProblem::kMissing;
    CommandLevels fresh;
    for (int32_t* level :
         {&fresh.vote, &fresh.list, &fresh.results, &fresh.edit, &fresh.create, &fresh.remove}) {
        SkipLines(file, 1);  // the label
        if (!ParseLevelChecked(ReadTextLine(file, kValueLength), *level)) {
            return LevelProblem::kInvalidLevel;
        }
    }
    levels = fresh;
    return LevelProblem::kNone;
}

}  // namespace ballotix
