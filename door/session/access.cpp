#include "door/session/access.h"

#include <array>
#include <utility>

#include "base/text_helpers.h"
#include "door/session/door_context.h"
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
    for (const auto& [value, name] : scale) {
        if (value == level) return std::string(name);
    }
    return std::string(kUnknownLevel);
}

}  // namespace

bool HasAccess(DoorContext& ctx, Refusal refusal, int16_t requiredLevel) {
    if (ctx.caller.accessLevel >= static_cast<int32_t>(requiredLevel)) return true;
    if (refusal == Refusal::kShow) {
        Terminal& t = ctx.term;
        SendLine(t, t.CurrentChannel, "");
        SetColor(t, t.CurrentChannel, "lred");
        SendLine(t, t.CurrentChannel, "Sorry, that command is not available at your access level.");
        PressAnyKey(CallerIoOf(t));
    }
    return false;
}

std::string FidoLevelName(int32_t level) {
    return NameOnScale(kFidoLevels, level);
}

std::string OpusLevelName(int32_t level) {
    return NameOnScale(kOpusLevels, level);
}

std::string LevelText(const DoorContext& ctx) {
    switch (ctx.config.bbsType) {
        case 1:
            return FidoLevelName(ctx.caller.accessLevel);
        case 4:
            return OpusLevelName(ctx.caller.accessLevel);
        default:
            return IntToStr(ctx.caller.accessLevel);
    }
}

int32_t SysopLevelFor(const DoorContext& ctx) {
    switch (ctx.config.bbsType) {
        case 1:
            return 10;
        case 4:
            return 208;
        default:
            return ctx.config.sysopLevel;
    }
}

}  // namespace ballotix
