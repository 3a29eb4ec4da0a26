#pragma once
#include <cstdint>

namespace ballotix {
struct DoorContext;

// Booth management (create, delete, edit): the entry points of the main menu's C, D and E
// and of the "/C", "/D" and "/E" modes.
void CreateBooth(DoorContext& ctx, int32_t presetLevel);
void DeleteBooth(DoorContext& ctx);
void RunBoothEditor(DoorContext& ctx);

}  // namespace ballotix
