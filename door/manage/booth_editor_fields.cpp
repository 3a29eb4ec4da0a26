// The booth editor's commands that take more than one answer: the new file name, the votes
// of a choice, the minimum access level and the explanation file.
#include <string>

#include "base/text_file.h"
#include "base/text_helpers.h"
#include "door/manage/booth_editor.h"
#include "door/manage/booth_editor_fields.h"
#include "door/manage/explanation_editor.h"
#include "door/manage/explanation_file.h"
#include "door/manage/level_prompts.h"
#include "door/manage/short_name.h"
#include "door/manage/voter_editing.h"
#include "door/records/config_file.h"
#include "door/voting/choices.h"
#include "term/caller_io.h"
#include "term/colors.h"
#include "term/display_file.h"
#include "term/prompts.h"

namespace ballotix {
namespace {

// Runs the longer dialogues of the booth editor on the state a pass shares: the booth in memory in
// ctx.booth and the EditorPass. Renaming, vote changes and a new level set pass.changed, which
// makes SaveBoothChanges offer to write them; until then a rename is only a new workingName and
// perhaps an old file noted for erasing. The explanation commands take the pass as const and work
// on the .DOC file that goes with workingName, so a deletion takes effect at once and does not
// wait for that save.
constexpr int16_t kFileNameLength = 8;
constexpr int16_t kLevelAnswerLength = 5;

// An optional sign and decimal digits, within 32 bits; nothing else.
std::optional<int32_t> DecimalNumber(std::string_view text) {
    size_t at = 0;
    bool negative = false;
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) negative = text[at++] == '-';
    // Empty text and a lone sign both end here, so at least one digit is needed.
    if (at == text.size()) return std::nullopt;
    int64_t value = 0;
    for (; at < text.size(); ++at) {
        if (text[at] < '0' || text[at] > '9') return std::nullopt;
        value = value * 10 + (text[at] - '0');
        // Stops at the first value above 2147483648, so a long run of digits cannot overflow the
        // 64 bits. 2147483648 itself passes, because a minus sign still makes it a valid
        // -2147483648.
        if (value > INT32_MAX + int64_t{1}) return std::nullopt;
    }
    if (negative) value = -value;
    // Refuses 2147483648 when no minus sign came with it.
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<int32_t>(value);
}

void NoExplanation(CallerIo io) {
    SendLine(io, "");
    SendLine(io, "No .DOC file currently exists!");
    PressAnyKey(io);
}

}  // namespace

std::optional<int32_t> ReadLevelNumber(CallerIo io, std::string_view prompt, EmptyAnswer empty) {
    std::string shown(prompt);
    if (shown.empty() || shown.back() != ' ') shown += ' ';
    const std::string answer = InputLine(io, shown, kLevelAnswerLength, InputField::kShown);
    if (answer.empty() && empty == EmptyAnswer::kAllowed) return -1;
    const std::optional<int32_t> value = DecimalNumber(answer);
    if (!value) {
        SetColor(io, "lred");
        SendLine(io, "Incorrect Input!");
    }
    return value;
}

void EraseFileReporting(CallerIo io, std::string_view name) {
    if (EraseFile(name) != 0) SendLine(io, "Cannot delete file: " + CutText(name, 80));
}

void RenameBooth(CallerIo io, const DoorConfig& config, EditorPass& pass) {
    Terminal& t = io.term;
    SetColor(io, "lwhite");
    const std::string name =
        InputLine(io, "Enter new file name [.VTE assumed]:", kFileNameLength, InputField::kShown);
    if (name.empty()) return;
    // The name becomes a path: it must stay a plain name inside the data directory.
    // The refusals wait for a key: the editor screen drawn next would push them away unread.
    if (HasForbiddenNameCharacter(name)) {
        SetColor(io, "lred");
        SendLine(io, kInvalidName);
        PressAnyKey(io);
        return;
    }
    // Two list entries naming one pair of files would mix two booths' votes.
    if (UpperCase(name) != UpperCase(pass.sourceName) && IsListedBoothName(config, name)) {
        SetColor(io, "lred");
        SendLine(io, "");
        SendLine(io, "That .VTE file already exists!");
        PressAnyKey(io);
        return;
    }
    const std::string newBooth = config.dataPath + name + ".VTE";
    const std::string oldBooth = config.dataPath + pass.workingName + ".VTE";
    const bool sameFile = UpperCase(OsPath(newBooth)) == UpperCase(OsPath(oldBooth));
    if (!sameFile && FileExists(newBooth) &&
        !AskYesNo(io, CodeLRed(t) + "This file already exists. Overwrite it?",
                  DefaultAnswer::kNo)) {
        return;
    }
    if (!sameFile && AskYesNo(io, CodeLGreen(t) + "Delete old file (" + pass.workingName + ")?",
                              DefaultAnswer::kYes)) {
        pass.pendingErase.push_back(oldBooth);
    }
    pass.workingName = name;
    pass.changed = true;
}

void ChangeVotes(CallerIo io, VotingState& voting, EditorPass& pass) {
    for (;;) {
        const int16_t n =
            ChooseChoice(io, voting, VoteForcing::kMayQuit,
                         "Enter choice to change amount of votes on", ChoiceExtras::kLeftOut);
        if (n == 0) break;
        if (n < 1 || n > ListedChoices(voting.booth.ChoiceCount)) continue;
        for (;;) {
            SetColor(io, "lwhite");
            const uint8_t key = UpperKey(
                PromptKey(io, "I)ncrease or D)ecrease the votes on this booth? [Enter=quit]: "));
            SendLine(io, std::string(1, static_cast<char>(key)));
            if (key == 'I') {
                AddVoter(io, voting, n);
            } else if (key == 'D') {
                DeleteVoter(io, voting, n);
            } else {
                break;
            }
        }
    }
    pass.changed = true;
}

void ChangeMinimumLevel(CallerIo io, const DoorConfig& config, VotingState& voting,
                        EditorPass& pass) {
    const LevelRule rule = LevelRuleFor(config, LevelPromptUse::kEditor);
    ShowLevelList(io, rule, LevelPromptUse::kEditor);
    const std::optional<int32_t> value = ReadLevelNumber(io, rule.prompt, EmptyAnswer::kAllowed);
    if (!value) return;
    // An empty answer (-1) is in no row's set either.
    if (!LevelAccepted(rule, *value)) {
        SendLine(io, "Incorrect Value!");
        return;
    }
    voting.booth.MinAccess = *value;
    pass.changed = true;
}

void ModifyExplanation(CallerIo io, const EditorPass& pass) {
    const std::string file = ExplanationFileName(pass.workingName);
    ExplanationText text;
    if (FileExists(file)) {
        LoadExplanation(io, file, text);
    } else {
        EnterExplanationText(io, text, EntryMode::kNew, 1);
    }
    ExplanationEditor(io, file, text, NumberMessages::kCurrentColor);
}

void DeleteExplanation(CallerIo io, const EditorPass& pass) {
    const std::string file = ExplanationFileName(pass.workingName);
    if (!FileExists(file)) {
        NoExplanation(io);
        return;
    }
    if (!AskYesNo(io, "Are you sure you want to delete the .DOC file?", DefaultAnswer::kYes))
        return;
    SendText(io, "Deleting " + file + "...");
    EraseFileReporting(io, file);
    SendLine(io, "OK.");
    SendLine(io, "");
}

void ViewExplanation(CallerIo io, const EditorPass& pass) {
    const std::string file = ExplanationFileName(pass.workingName);
    if (!FileExists(file)) {
        NoExplanation(io);
        return;
    }
    ShowDisplayFile(io.term, file, Paging::kPause);
}

}  // namespace ballotix
