#pragma once
// Text, lines and colours to the caller on the current channel, as every voting and booth
// management screen sends them.
#include <string_view>

#include "door/session/door_context.h"
#include "term/colors.h"
#include "term/output.h"

namespace ballotix {

inline void CallerLine(DoorContext& ctx, std::string_view text) {
    SendLine(ctx.term, ctx.term.CurrentChannel, text);
}

inline void CallerText(DoorContext& ctx, std::string_view text) {
    SendText(ctx.term, ctx.term.CurrentChannel, text);
}

inline void CallerColor(DoorContext& ctx, std::string_view keyword) {
    SetColor(ctx.term, ctx.term.CurrentChannel, keyword);
}

}  // namespace ballotix
