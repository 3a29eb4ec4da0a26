#pragma once
#include <cstdint>

namespace ballotix {
struct DoorContext;

// Booth management (create, delete, edit). Entry points that the booth-management work
// fills; until then each tells the caller the command is not available yet.
void CreateBooth(DoorContext& ctx, int32_t presetLevel);
void DeleteBooth(DoorContext& ctx);
void RunBoothEditor(DoorContext& ctx);

}  // namespace ballotix
