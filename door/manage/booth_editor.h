#pragma once
// The booth editor: a booth's creator, or a caller at the SysOp level, changes every field of
// an existing booth in memory, one booth per pass, and writes the configuration, booth and
// voter files only when the changes are saved.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/text_file.h"
#include "door/manage/read_number_in_range.h"
#include "door/records/config_file.h"

namespace ballotix {
struct DoorContext;
struct VoterList;

// The booth and voter list as a pass last read or wrote them, in the form they are written
// (empty: the booth file was missing), and the booth's entry in the list (empty: not listed),
// to tell at save whether another node changed them.
struct BoothFilesSeen {
    std::optional<std::string> booth;
    std::optional<std::string> voters;
    std::optional<BoothEntry> entry;
    bool operator==(const BoothFilesSeen&) const = default;
};

// One pass: one booth, from its choice to C or Q.
struct EditorPass {
    int16_t boothNumber = 0;    // position in the booth list
    std::string workingName;    // the entry's file name without the "!" mark
    std::string mandatoryText;  // "yes" or "no"
    BoothEntry entry;           // the list entry as edited
    // The name under which the booth's files were read (and last written), and what they held.
    std::string sourceName;
    BoothFilesSeen seen;
    // Old booth files of a rename, erased once a save has written the booth under its new
    // name, so an unsaved rename never loses the booth.
    std::vector<std::string> pendingErase;
    bool changed = false;
    bool leaveBooth = false;
    bool quit = false;  // the whole editor ends
};

void RunBoothEditor(DoorContext& ctx);
enum class PassEnd { kNextBooth, kQuit };
PassEnd EditBooth(DoorContext& ctx);

// Opens the booth's files with the booth loader into the current booth and voter list (a
// missing voter file is created empty). False, with the message shown, when the
// booth file cannot be found or the caller may not edit the booth (pass.quit is then set).
bool LoadEditorBooth(DoorContext& ctx, EditorPass& pass);
void SaveBoothChanges(DoorContext& ctx, EditorPass& pass);

void ShowEditorScreen(DoorContext& ctx, const EditorPass& pass);
void ShowEditorHelp(DoorContext& ctx);
void ShowEditorResults(DoorContext& ctx, int16_t booth);
// votes * 100 / total rounded to nearest, halves away from zero; 0 when total is 0.
int32_t EditorPercent(int32_t votes, int32_t total);

// One command of the editor's table; answer is the whole answer, c its first character.
void RunEditorCommand(DoorContext& ctx, EditorPass& pass, char c, std::string_view answer);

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
// The booth list entry, among the configuration's, that names the booth files `name`: the
// entry at `hint` when it does, else the first; 0 when none does.
int16_t FindBoothEntry(const DoorConfig& config, std::string_view name, int16_t hint);

}  // namespace ballotix
