#pragma once
// The booth editor's files: a pass's booth read, its changes saved, its entry found.
#include <cstdint>
#include <string_view>

#include "door/manage/booth_editor.h"
#include "door/records/config_file.h"

namespace ballotix {
struct DoorContext;

// Opens the booth's files with the booth loader into the current booth and voter list (a
// missing voter file is created empty). False, with the message shown, when the
// booth file cannot be found or the caller may not edit the booth (pass.quit is then set).
bool LoadEditorBooth(DoorContext& ctx, EditorPass& pass);
void SaveBoothChanges(DoorContext& ctx, EditorPass& pass);

// The booth list entry, among the configuration's, that names the booth files `name`: the
// entry at `hint` when it does, else the first; 0 when none does.
int16_t FindBoothEntry(const DoorConfig& config, std::string_view name, int16_t hint);

}  // namespace ballotix
