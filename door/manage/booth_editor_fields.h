#pragma once
// The booth editor's field commands that need more than one line, and their helpers.
#include <cstdint>
#include <optional>
#include <string_view>

#include "door/manage/booth_editor.h"
#include "door/manage/read_number_in_range.h"
#include "door/session/voting_state.h"
#include "term/caller_io.h"

namespace ballotix {
struct DoorConfig;

// The field commands that need more than one line.
void RenameBooth(CallerIo io, const DoorConfig& config, EditorPass& pass);
void ChangeVotes(CallerIo io, VotingState& voting, EditorPass& pass);
void ChangeMinimumLevel(CallerIo io, const DoorConfig& config, VotingState& voting,
                        EditorPass& pass);
void ModifyExplanation(CallerIo io, const EditorPass& pass);
void DeleteExplanation(CallerIo io, const EditorPass& pass);
void ViewExplanation(CallerIo io, const EditorPass& pass);

// One answer of up to 5 characters: empty with kAllowed gives -1; an answer that is no
// decimal number shows "Incorrect Input!" in light red and gives nothing.
std::optional<int32_t> ReadLevelNumber(CallerIo io, std::string_view prompt, EmptyAnswer empty);
// Erases the file; a failure is shown as "Cannot delete file: " + name and never ends the door.
void EraseFileReporting(CallerIo io, std::string_view name);

}  // namespace ballotix
