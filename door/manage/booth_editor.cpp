// The booth editor's passes: the choice of a booth, its command prompt and command table.
#include "door/manage/booth_editor.h"
#include "door/manage/booth_editor_fields.h"
#include "door/manage/booth_editor_files.h"
#include "door/manage/booth_editor_screens.h"

#include <string>

#include "base/stopwatch.h"
#include "base/text_helpers.h"
#include "door/manage/choice_editing.h"
#include "door/manage/voter_editing.h"
#include "door/session/door_context.h"
#include "door/voting/booth_list.h"
#include "door/voting/choices.h"
#include "term/caller_io.h"
#include "term/colors.h"
#include "term/output.h"
#include "term/prompts.h"

namespace ballotix {
namespace {

// The first characters AskCommand accepts. "." stands for an empty answer, and RunEditorCommand
// does nothing on it, so pressing Enter just brings the screen back.
constexpr std::string_view kKnownCommands = "*.0123456789?ACDEHLMOQRSTUVX";
constexpr int kSessionSlot = 1;
// The length of the "Huh?" message in AskCommand without its two bells, which take up no column.
// It must change with that text, or the wiping leaves a remainder or eats into the prompt.
constexpr int kWipedCharacters = 24;
constexpr int16_t kBoothNameLength = 20;
constexpr int16_t kCreatorLength = 35;
constexpr int16_t kCreatedOnLength = 8;
constexpr int16_t kLongTextLength = 70;
constexpr size_t kDescriptionLength = 60;

bool IsKnownCommand(char c) {
    return c != '\0' && kKnownCommands.find(c) != std::string_view::npos;
}

// Reads the session's stopwatch against the caller's time limit. The call also fills in the
// elapsed time, which is not needed here.
int16_t MinutesLeft(DoorContext& ctx) {
    Terminal& t = ctx.term;
    int16_t remaining = 0;
    int16_t elapsed = 0;
    ReadStopwatch(t.stopwatch, *t.clock, kSessionSlot, ctx.caller.timeLimit, remaining, elapsed,
                  StopwatchRead::kWithRemaining);
    return remaining;
}

// The command prompt, until the answer starts with a known command. Gives the answer ("."
// for an empty one).
std::string AskCommand(DoorContext& ctx) {
    Terminal& t = ctx.term;
    const CallerIo io = CallerIoOf(t);
    for (;;) {
        const int16_t minutes = MinutesLeft(ctx);
        if (ctx.ExpertMode) SendLine(io, "");
        std::string answer = InputLineAlt(io,
                                          CodeLCyan(t) + "(" + IntToStr(minutes) + " min. left) " +
                                              CodeLBlue(t) + "Booth Editor Command [?=help]: ",
                                          2);
        SetColor(io, "lwhite");
        if (answer.empty()) answer.push_back('.');
        answer = UpperCase(answer);
        if (IsKnownCommand(answer[0])) return answer;
        SendText(io, "\x07 Huh? Type \"?\" for help.\x07");
        PromptKey(io, "");
        std::string wipe;
        for (int i = 0; i < kWipedCharacters; ++i) wipe += "\b \b";
        SendText(io, wipe);
        SendLine(io, "");
    }
}

// A text typed for a booth field, as other callers will see it: no control bytes.
std::string TypedField(CallerIo io, std::string_view prompt, int16_t maxLen) {
    return StripControlChars(InputLine(io, prompt, maxLen, InputField::kShown));
}

void SetField(CallerIo io, EditorPass& pass, std::string& field, std::string_view prompt,
              int16_t maxLen) {
    const std::string answer = TypedField(io, prompt, maxLen);
    if (answer.empty()) return;
    field = answer;
    pass.changed = true;
}

// The booth record keeps some settings both as a flag and as this text, so the two have to be set
// together.
std::string YesNoText(bool yes) {
    return yes ? "yes" : "no";
}

}  // namespace

void RunEditorCommand(DoorContext& ctx, EditorPass& pass, char c, std::string_view answer) {
    BoothRecord& booth = ctx.voting.booth;
    Terminal& t = ctx.term;
    const CallerIo io = CallerIoOf(t);
    switch (c) {
        case '.':
            break;
        case '0':
            RenameBooth(io, ctx.config, pass);
            break;
        case '1':
            if (answer.size() == 1) {
                SetField(io, pass, booth.BoothName, "Enter new booth name:", kBoothNameLength);
            } else if (answer[1] == '0') {
                pass.mandatoryText =
                    YesNoText(AskYesNo(io, "Make this booth mandatory?", DefaultAnswer::kNo));
                pass.changed = true;
            }
            break;
        case '2':
            SetField(io, pass, booth.Creator, "Enter new creator name:", kCreatorLength);
            break;
        case '3':
            // The date is taken as typed, without a check of its form.
            SetField(io, pass, booth.CreatedOn,
                     "Enter new creation date [Format MM-DD-YY]:", kCreatedOnLength);
            break;
        case '4': {
            SendLine(io, "Enter new description:");
            const std::string text = TypedField(io, ">", kLongTextLength);
            if (!text.empty()) {
                pass.entry.description = CutText(text, kDescriptionLength);
                ctx.config.booths[pass.boothNumber].description = pass.entry.description;
                pass.changed = true;
            }
            break;
        }
        case '5':
            SendLine(io, "Enter new question:");
            SetField(io, pass, booth.Question, ">", kLongTextLength);
            break;
        case '6':
            ChangeVotes(io, ctx.voting, pass);
            break;
        case '7':
            ChangeMinimumLevel(io, ctx.config, ctx.voting, pass);
            break;
        case '8':
            booth.MayAddChoice = AskYesNo(io, "Can users add choices?", DefaultAnswer::kNo);
            booth.AddChoiceText = YesNoText(booth.MayAddChoice);
            pass.changed = true;
            break;
        case '9':
            booth.MayChangeVote = AskYesNo(io, "Can users change votes?", DefaultAnswer::kNo);
            booth.ChangeVoteText = YesNoText(booth.MayChangeVote);
            pass.changed = true;
            break;
        case '?':
        case 'H':
            ShowEditorHelp(io);
            break;
        case 'A':
            AddChoice(io, ctx.voting);
            pass.changed = true;
            break;
        case 'C':
            SaveBoothChanges(ctx, pass);
            pass.leaveBooth = true;
            break;
        case 'D':
            DeleteChoice(io, ctx.voting);
            pass.changed = true;
            break;
        case 'E':
            EditChoice(io, ctx.voting);
            pass.changed = true;
            break;
        case 'L':
            ShowChoices(io, ctx.voting, ChoiceExtras::kLeftOut);
            PressAnyKey(io);
            break;
        case 'M':
            t.AnsiEnabled = !t.AnsiEnabled;
            break;
        case 'O':
            ModifyExplanation(io, pass);
            break;
        case 'Q':
            SaveBoothChanges(ctx, pass);
            pass.quit = true;
            break;
        case 'R':
            ShowEditorResults(io, ctx.voting.booth, pass.boothNumber);
            break;
        case 'S':
            pass.changed = true;
            SaveBoothChanges(ctx, pass);
            break;
        case 'T':
            DeleteExplanation(io, pass);
            break;
        case 'U':
            ListVoters(io, ctx.voting.voters);
            PressAnyKey(io);
            break;
        case 'V':
            ViewExplanation(io, pass);
            break;
        case 'X':
            ctx.ExpertMode = !ctx.ExpertMode;
            break;
        case '*':
            // A reset alone is no change: only S (or another change) makes a save write it.
            ResetBooth(io, ctx.voting);
            break;
        default:
            break;
    }
}

PassEnd EditBooth(DoorContext& ctx) {
    const CallerIo io = CallerIoOf(ctx.term);
    EditorPass pass;
    SendLine(io, "");
    SetColor(io, "lgreen");
    SendLine(io, "<Editing>");
    ListBooths(ctx);

    for (;;) {
        pass.boothNumber = ChooseBooth(ctx);
        if (pass.boothNumber > 0) break;
        if (AskAbort(io, "editing", AbortQuestion::kAsk)) return PassEnd::kQuit;
    }
    SendLine(io, "");
    SetColor(io, "lwhite");
    SendText(io, "One Second...");

    if (!LoadEditorBooth(ctx, pass)) return PassEnd::kQuit;
    SendLine(io, "OK.");

    while (!pass.leaveBooth && !pass.quit) {
        if (!ctx.ExpertMode) ShowEditorScreen(io, ctx.voting.booth, pass);
        const std::string answer = AskCommand(ctx);
        SendLine(io, "");
        RunEditorCommand(ctx, pass, answer[0], answer);
    }
    return pass.quit ? PassEnd::kQuit : PassEnd::kNextBooth;
}

void RunBoothEditor(DoorContext& ctx) {
    // Set for the whole run and cleared after the last pass, so other code that reads the context
    // can tell that the editor is at work.
    ctx.EditorMode = true;
    // The passes run inside the condition, so the body stays empty; kNextBooth starts another one.
    while (EditBooth(ctx) != PassEnd::kQuit) {
    }
    ctx.EditorMode = false;
}

}  // namespace ballotix
