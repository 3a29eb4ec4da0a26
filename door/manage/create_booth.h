#pragma once
#include <cstdint>

namespace ballotix {
struct DoorContext;

// Creates booths, one after another while the caller wants another. presetLevel is the level
// given on the door's command line, 0 for none. The booth editor is in booth_editor.h.
void CreateBooth(DoorContext& ctx, int32_t presetLevel);

}  // namespace ballotix
