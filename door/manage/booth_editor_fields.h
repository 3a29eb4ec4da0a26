#pragma once
// The booth editor's field commands that need more than one line, and their helpers.
#include <cstdint>
#include <optional>
#include <string_view>

#include "door/manage/booth_editor.h"
#include "door/manage/read_number_in_range.h"

namespace ballotix {
struct DoorContext;

// The field commands that need more than one line.
void RenameBooth(DoorContext& ctx, EditorPass& pass);
void ChangeVotes(DoorContext& ctx, EditorPass& pass);
void ChangeMinimumLevel(DoorContext& ctx, EditorPass& pass);
void ModifyExplanation(DoorContext& ctx, const EditorPass& pass);
void DeleteExplanation(DoorContext& ctx, const EditorPass& pass);
void ViewExplanation(DoorContext& ctx, const EditorPass& pass);

// One answer of up to 5 characters: empty with kAllowed gives -1; an answer that is no
// decimal number shows "Incorrect Input!" in light red and gives nothing.
std::optional<int32_t> ReadLevelNumber(DoorContext& ctx, std::string_view prompt,
                                       EmptyAnswer empty);
// Erases the file; a failure is shown as "Cannot delete file: " + name and never ends the door.
void EraseFileReporting(DoorContext& ctx, std::string_view name);

}  // namespace ballotix
