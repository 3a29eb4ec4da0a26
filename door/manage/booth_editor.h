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

// One command of the editor's table; answer is the whole answer, c its first character.
void RunEditorCommand(DoorContext& ctx, EditorPass& pass, char c, std::string_view answer);

}  // namespace ballotix
