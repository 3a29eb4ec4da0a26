#pragma once
// One line to the caller on the current channel, as every voting screen sends its lines.
#include <string_view>

#include "door/door_context.h"
#include "term/output.h"

namespace ballotix {

inline void CallerLine(DoorContext& ctx, std::string_view text) {
    SendLine(ctx.term, ctx.term.CurrentChannel, text);
}

}  // namespace ballotix
