#pragma once
#include <cstdint>

namespace ballotix {
struct DoorContext;

// Booth management (create, delete, edit). Entry points that the booth-management work
// fills. The booth editor is in door/manage/booth_editor.h.
void CreateBooth(DoorContext& ctx, int32_t presetLevel);
void DeleteBooth(DoorContext& ctx);

}  // namespace ballotix
