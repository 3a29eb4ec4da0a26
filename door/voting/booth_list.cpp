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
#include "door/voting/shown_text.h"
#include "term/caller_io.h"
#include "term/colors.h"
#include "term/output.h"
#include "term/prompts.h"

namespace ballotix {
namespace {

// Booths shown before the list stops to ask whether to go on.
constexpr int kBoothsPerPage = 22;
// Splits wrong numbers into two kinds: above it the caller gets an error line, up to it an unused
// booth number only brings the prompt back. As kAllBooths is 101, a typed 101 is refused here and
// cannot pass for "all booths".
constexpr int kHighestBoothAnswer = 100;

// Built anew for each question, because a relist can change the booth count. "A" is left out in
// editor mode, where ChooseBooth does not accept it either.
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

void PadWrite(CallerIo io, std::string_view text, std::string_view tail, int width) {
    SendText(io, text);
    const int blanks = width - static_cast<int>(text.size());
    if (blanks >= 1) SendText(io, std::string(blanks, ' '));
    SendText(io, tail);
}

void ListBooths(DoorContext& ctx) {
    Terminal& t = ctx.term;
    const CallerIo io = CallerIoOf(t);
    SetColor(io, "lwhite");
    SendLine(io, "");
    SendText(io, "One Second...");
    // Another node or the setup utility may have changed the list since it was last read.
    ReloadList(ctx);
    SendLine(io, "OK.");
    SendLine(io, "");

    SetColor(io, "lblue");
    SendLine(io, "Voting Booths---------");
    SendLine(io, "");

    if (ctx.config.boothCount <= 0) {
        SendLine(io, CodeLGreen(t) + "Sorry, no voting booths are presently available.");
        if (HasAccess(ctx.caller, io, Refusal::kSilent, static_cast<int16_t>(ctx.levels.create))) {
            SendLine(
                io, "Why not create your own voting booth? Use the \"C\" option at the main menu.");
        }
        return;
    }

    int counter = 0;
    for (int i = 1; i <= ctx.config.boothCount; ++i) {
        const BoothEntry& entry = ctx.config.booths[i];
        SetColor(io, "lgreen");
        PadWrite(io, IntToStr(i) + ". " + BoothFileName(entry), "- ", 14);
        SetColor(io, "lyellow");
        SendLine(io, ShownText(entry.description));
        if (++counter == kBoothsPerPage) {
            if (!AskContinue(io, DefaultAnswer::kYes)) return;
            counter = 0;
        }
    }
}

int16_t ChooseBooth(DoorContext& ctx) {
    Terminal& t = ctx.term;
    const CallerIo io = CallerIoOf(t);
    for (;;) {
        SendLine(io, "");
        SetColor(io, "lwhite");
        SendText(io, BoothPrompt(ctx));
        const std::string answer = InputLine(io, "", 3, InputField::kShown);
        if (answer.empty()) return 0;

        const char first = UpperCase(answer.substr(0, 1))[0];
        if (first == 'L' || first == 'R') {
            ListBooths(ctx);
        } else if (first == 'A') {
            if (!ctx.EditorMode) return kAllBoothsChosen;
        } else if (first >= '1' && first <= '9') {
            const auto number = ParseNumberToken(answer, INT32_MIN, INT32_MAX);
            if (!number || *number > kHighestBoothAnswer) {
                SendLine(io, CodeLRed(t) + "Incorrect Input!");
            } else if (*number <= ctx.config.boothCount) {
                return static_cast<int16_t>(*number);
            }
            // Above the booth count but within 100: asked again without a word.
        } else {
            SendLine(io, CodeLRed(t) + "Incorrect Input!");
        }
    }
}

}  // namespace ballotix
