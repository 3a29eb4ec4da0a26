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
#include "door/session/door_context.h"
#include "door/voting/caller_line.h"
#include "door/voting/choices.h"
#include "term/caller_io.h"
#include "term/output.h"
#include "term/prompts.h"

namespace ballotix {
namespace {

constexpr int16_t kFileNameLength = 8;
constexpr int16_t kLevelAnswerLength = 5;

// An optional sign and decimal digits, within 32 bits; nothing else.
std::optional<int32_t> DecimalNumber(std::string_view text) {
    size_t at = 0;
    bool negative = false;
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) negative = text[at++] == '-';
    if (at == text.size()) return std::nullopt;
    int64_t value = 0;
    for (; at < text.size(); ++at) {
        if (text[at] < '0' || text[at] > '9') return std::nullopt;
        value = value * 10 + (text[at] - '0');
        if (value > INT32_MAX + int64_t{1}) return std::nullopt;
    }
    if (negative) value = -value;
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<int32_t>(value);
}

void NoExplanation(DoorContext& ctx) {
    CallerLine(ctx, "");
    CallerLine(ctx, "No .DOC file currently exists!");
    PressAnyKey(CallerIoOf(ctx.term));
}

}  // namespace

std::optional<int32_t> ReadLevelNumber(DoorContext& ctx, std::string_view prompt,
                                       EmptyAnswer empty) {
    std::string shown(prompt);
    if (shown.empty() || shown.back() != ' ') shown += ' ';
    const std::string answer =
        InputLine(CallerIoOf(ctx.term), shown, kLevelAnswerLength, InputField::kShown);
    if (answer.empty() && empty == EmptyAnswer::kAllowed) return -1;
    const std::optional<int32_t> value = DecimalNumber(answer);
    if (!value) {
        CallerColor(ctx, "lred");
        CallerLine(ctx, "Incorrect Input!");
    }
    return value;
}

void EraseFileReporting(DoorContext& ctx, std::string_view name) {
    if (EraseFile(name) != 0) CallerLine(ctx, "Cannot delete file: " + CutText(name, 80));
}

void RenameBooth(DoorContext& ctx, EditorPass& pass) {
    Terminal& t = ctx.term;
    CallerColor(ctx, "lwhite");
    const std::string name = InputLine(
        CallerIoOf(t), "Enter new file name [.VTE assumed]:", kFileNameLength, InputField::kShown);
    if (name.empty()) return;
    // The name becomes a path: it must stay a plain name inside the data directory.
    // The refusals wait for a key: the editor screen drawn next would push them away unread.
    if (HasForbiddenNameCharacter(name)) {
        CallerColor(ctx, "lred");
        CallerLine(ctx, kInvalidName);
        PressAnyKey(CallerIoOf(t));
        return;
    }
    // Two list entries naming one pair of files would mix two booths' votes.
    if (UpperCase(name) != UpperCase(pass.sourceName) && IsListedBoothName(ctx.config, name)) {
        CallerColor(ctx, "lred");
        CallerLine(ctx, "");
        CallerLine(ctx, "That .VTE file already exists!");
        PressAnyKey(CallerIoOf(t));
        return;
    }
    const std::string newBooth = ctx.config.dataPath + name + ".VTE";
    const std::string oldBooth = ctx.config.dataPath + pass.workingName + ".VTE";
    const bool sameFile = UpperCase(OsPath(newBooth)) == UpperCase(OsPath(oldBooth));
    if (!sameFile && FileExists(newBooth) &&
        !AskYesNo(CallerIoOf(t), CodeLRed(t) + "This file already exists. Overwrite it?",
                  DefaultAnswer::kNo)) {
        return;
    }
    if (!sameFile &&
        AskYesNo(CallerIoOf(t), CodeLGreen(t) + "Delete old file (" + pass.workingName + ")?",
                 DefaultAnswer::kYes)) {
        pass.pendingErase.push_back(oldBooth);
    }
    pass.workingName = name;
    pass.changed = true;
}

void ChangeVotes(DoorContext& ctx, EditorPass& pass) {
    Terminal& t = ctx.term;
    for (;;) {
        const int16_t n =
            ChooseChoice(CallerIoOf(ctx.term), ctx.voting, VoteForcing::kMayQuit,
                         "Enter choice to change amount of votes on", ChoiceExtras::kLeftOut);
        if (n == 0) break;
        if (n < 1 || n > ListedChoices(ctx.voting.booth.ChoiceCount)) continue;
        for (;;) {
            CallerColor(ctx, "lwhite");
            const uint8_t key = UpperKey(PromptKey(
                CallerIoOf(t), "I)ncrease or D)ecrease the votes on this booth? [Enter=quit]: "));
            CallerLine(ctx, std::string(1, static_cast<char>(key)));
            if (key == 'I') {
                AddVoter(ctx, n);
            } else if (key == 'D') {
                DeleteVoter(ctx, n);
            } else {
                break;
            }
        }
    }
    pass.changed = true;
}

void ChangeMinimumLevel(DoorContext& ctx, EditorPass& pass) {
    const LevelRule rule = LevelRuleFor(ctx.config, LevelPromptUse::kEditor);
    ShowLevelList(ctx, rule, LevelPromptUse::kEditor);
    const std::optional<int32_t> value = ReadLevelNumber(ctx, rule.prompt, EmptyAnswer::kAllowed);
    if (!value) return;
    // An empty answer (-1) is in no row's set either.
    if (!LevelAccepted(rule, *value)) {
        CallerLine(ctx, "Incorrect Value!");
        return;
    }
    ctx.voting.booth.MinAccess = *value;
    pass.changed = true;
}

void ModifyExplanation(DoorContext& ctx, const EditorPass& pass) {
    const std::string file = ExplanationFileName(pass.workingName);
    ExplanationText text;
    if (FileExists(file)) {
        LoadExplanation(ctx, file, text);
    } else {
        EnterExplanationText(ctx, text, EntryMode::kNew, 1);
    }
    ExplanationEditor(ctx, file, text, NumberMessages::kCurrentColor);
}

void DeleteExplanation(DoorContext& ctx, const EditorPass& pass) {
    const std::string file = ExplanationFileName(pass.workingName);
    if (!FileExists(file)) {
        NoExplanation(ctx);
        return;
    }
    if (!AskYesNo(CallerIoOf(ctx.term), "Are you sure you want to delete the .DOC file?",
                  DefaultAnswer::kYes))
        return;
    CallerText(ctx, "Deleting " + file + "...");
    EraseFileReporting(ctx, file);
    CallerLine(ctx, "OK.");
    CallerLine(ctx, "");
}

void ViewExplanation(DoorContext& ctx, const EditorPass& pass) {
    const std::string file = ExplanationFileName(pass.workingName);
    if (!FileExists(file)) {
        NoExplanation(ctx);
        return;
    }
    ShowDisplayFile(ctx.term, file, Paging::kPause);
}

}  // namespace ballotix
