#include "door/session/access.h"

#include <array>
#include <utility>

#include "base/text_helpers.h"
#include "door/records/caller.h"
#include "door/records/config_file.h"
#include "term/caller_io.h"
#include "term/colors.h"
#include "term/output.h"
#include "term/prompts.h"

namespace ballotix {

namespace {

constexpr std::string_view kUnknownLevel = "Unknown!";

constexpr std::array<std::pair<int32_t, std::string_view>, 7> kFidoLevels{{
    {-2, "Twit"},
    {0, "Disgrace"},
    {2, "Normal"},
    {4, "Privel"},
    {6, "Extra"},
    {8, "AsstSysop"},
    {10, "SYSOP!"},
}};

constexpr std::array<std::pair<int32_t, std::string_view>, 12> kOpusLevels{{
    {16, "TWIT"},
    {48, "DISGRACE"},
    {64, "LIMITED"},
    {80, "NORMAL"},
    {96, "WORTHY"},
    {112, "PRIVEL"},
    {128, "FAVORED"},
    {144, "EXTRA"},
    {160, "CLERK"},
    {176, "ASSTSYSOP"},
    {208, "SYSOP"},
    {224, "HIDDEN"},
}};

template <size_t N>
std::string NameOnScale(const std::array<std::pair<int32_t, std::string_view>, N>& scale,
                        int32_t level) {
    // Only an exact value has a name, with no rounding to the step below: level 5 on the Fido
    // scale matches neither 4 nor 6 and gives "Unknown!".
    for (const auto& [value, name] : scale) {
        if (value == level) return std::string(name);
    }
    return std::string(kUnknownLevel);
}

}  // namespace

bool HasAccess(const CallerInfo& caller, CallerIo io, Refusal refusal, int16_t requiredLevel) {
    if (caller.accessLevel >= static_cast<int32_t>(requiredLevel)) return true;
    if (refusal == Refusal::kShow) {
        SendLine(io, "");
        SetColor(io, "lred");
        SendLine(io, "Sorry, that command is not available at your access level.");
        PressAnyKey(io);
    }
    return false;
}

std::string FidoLevelName(int32_t level) {
    return NameOnScale(kFidoLevels, level);
}

std::string OpusLevelName(int32_t level) {
    return NameOnScale(kOpusLevels, level);
}

std::string LevelText(const DoorConfig& config, int32_t accessLevel) {
    switch (config.bbsType) {
        case 1:
            return FidoLevelName(accessLevel);
        case 4:
            return OpusLevelName(accessLevel);
        default:
            return IntToStr(accessLevel);
    }
}

int32_t SysopLevelFor(const DoorConfig& config) {
    switch (config.bbsType) {
        case 1:
            return 10;
        case 4:
            return 208;
        default:
            return config.sysopLevel;
    }
}

}  // namespace ballotix
