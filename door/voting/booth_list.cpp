// The numbered booth list and the booth prompt that every booth command starts with.
#include "door/voting/booth_list.h"

#include <string>

#include "base/directory_lock.h"
#include "base/number_reader.h"
#include "base/text_helpers.h"
#include "door/records/config_file.h"
#include "door/session/access.h"
#include "door/session/door_context.h"
#include "door/session/fatal_error.h"
#include "door/voting/caller_line.h"
#include "door/voting/shown_text.h"
#include "term/caller_io.h"
#include "term/output.h"
#include "term/prompts.h"

namespace ballotix {
namespace {

// Booths shown before the list stops to ask whether to go on.
constexpr int kBoothsPerPage = 22;
constexpr int kHighestBoothAnswer = 100;

std::string BoothPrompt(DoorContext& ctx) {
    const Terminal& t = ctx.term;
    std::string prompt = "Which Booth? [" + CodeWhite(t) + "1-" + IntToStr(ctx.config.boothCount) +
                         CodeLWhite(t) + ",";
    if (!ctx.EditorMode) prompt += CodeWhite(t) + "A=All Booths" + CodeLWhite(t) + ",";
    prompt += CodeWhite(t) + "L=ReList" + CodeLWhite(t) + "," + CodeWhite(t) + "Enter=Quit" +
              CodeLWhite(t) + "]: ";
    return prompt;
}

// The list as the last change left it: one that a killed door left half done (a booth listed
// whose file is not in place yet) is finished before the list is read. The session ends, as
// at every reading of the configuration, on a list that cannot be read, once the lock is let go.
void ReloadList(DoorContext& ctx) {
    std::string message;
    ConfigProblem problem = ConfigProblem::kNone;
    {
        DirectoryLock lock(ctx.config.dataPath, ctx.options.configFile, LockUse::kRead);
        problem = LoadConfigFile(ctx.options.configFile, ctx.config, message);
    }
    if (problem != ConfigProblem::kNone) AbortSession(ctx, message, 2);
}

}  // namespace

void PadWrite(DoorContext& ctx, std::string_view text, std::string_view tail, int width) {
    Terminal& t = ctx.term;
    SendText(t, t.CurrentChannel, text);
    const int blanks = width - static_cast<int>(text.size());
    if (blanks >= 1) SendText(t, t.CurrentChannel, std::string(blanks, ' '));
    SendText(t, t.CurrentChannel, tail);
}

void ListBooths(DoorContext& ctx) {
    Terminal& t = ctx.term;
    SetColor(t, t.CurrentChannel, "lwhite");
    CallerLine(ctx, "");
    SendText(t, t.CurrentChannel, "One Second...");
    // Another node or the setup utility may have changed the list since it was last read.
    ReloadList(ctx);
    CallerLine(ctx, "OK.");
    CallerLine(ctx, "");

    SetColor(t, t.CurrentChannel, "lblue");
    CallerLine(ctx, "Voting Booths---------");
    CallerLine(ctx, "");

    if (ctx.config.boothCount <= 0) {
        CallerLine(ctx, CodeLGreen(t) + "Sorry, no voting booths are presently available.");
        if (HasAccess(ctx.caller, CallerIoOf(ctx.term), Refusal::kSilent,
                      static_cast<int16_t>(ctx.levels.create))) {
            CallerLine(
                ctx,
                "Why not create your own voting booth? Use the \"C\" option at the main menu.");
        }
        return;
    }

    int counter = 0;
    for (int i = 1; i <= ctx.config.boothCount; ++i) {
        const BoothEntry& entry = ctx.config.booths[i];
        SetColor(t, t.CurrentChannel, "lgreen");
        PadWrite(ctx, IntToStr(i) + ". " + BoothFileName(entry), "- ", 14);
        SetColor(t, t.CurrentChannel, "lyellow");
        CallerLine(ctx, ShownText(entry.description));
        if (++counter == kBoothsPerPage) {
            if (!AskContinue(CallerIoOf(t), DefaultAnswer::kYes)) return;
            counter = 0;
        }
    }
}

int16_t ChooseBooth(DoorContext& ctx) {
    Terminal& t = ctx.term;
    for (;;) {
        CallerLine(ctx, "");
        SetColor(t, t.CurrentChannel, "lwhite");
        SendText(t, t.CurrentChannel, BoothPrompt(ctx));
        const std::string answer = InputLine(CallerIoOf(t), "", 3, InputField::kShown);
        if (answer.empty()) return 0;

        const char first = UpperCase(answer.substr(0, 1))[0];
        if (first == 'L' || first == 'R') {
            ListBooths(ctx);
        } else if (first == 'A') {
            if (!ctx.EditorMode) return kAllBooths;
        } else if (first >= '1' && first <= '9') {
            const auto number = ParseNumberToken(answer, INT32_MIN, INT32_MAX);
            if (!number || *number > kHighestBoothAnswer) {
                CallerLine(ctx, CodeLRed(t) + "Incorrect Input!");
            } else if (*number <= ctx.config.boothCount) {
                return static_cast<int16_t>(*number);
            }
            // Above the booth count but within 100: asked again without a word.
        } else {
            CallerLine(ctx, CodeLRed(t) + "Incorrect Input!");
        }
    }
}

}  // namespace ballotix
