#include "door/main_menu.h"

#include <functional>
#include <string>
#include <string_view>

#include "base/halt.h"
#include "base/text_file.h"
#include "base/text_helpers.h"
#include "door/manage/booth_editor.h"
#include "door/manage/create_booth.h"
#include "door/manage/delete_booth.h"
#include "door/session/access.h"
#include "door/session/door_context.h"
#include "door/session/log.h"
#include "door/voting/booth_list.h"
#include "door/voting/results.h"
#include "door/voting/vote.h"
#include "term/caller_io.h"
#include "term/colors.h"
#include "term/display_file.h"
#include "term/output.h"
#include "term/prompts.h"

namespace ballotix {

namespace {

// The keys PromptForCommand lets through. Each has a case in MainMenu; a new command needs both,
// because a key missing here is never returned.
constexpr std::string_view kCommandSet = "?ACDEFHLQRVX";

bool InCommandSet(uint8_t key) {
    // A key of 0 is no command, so the prompt is simply asked again.
    return key != 0 && kCommandSet.find(static_cast<char>(key)) != std::string_view::npos;
}

// Levels come from the level file, which only accepts values that fit.
int16_t Level(int32_t level) {
    return static_cast<int16_t>(level);
}

uint8_t PromptForCommand(DoorContext& ctx) {
    Terminal& t = ctx.term;
    const CallerIo io = CallerIoOf(t);
    for (;;) {
        SetColor(io, "lyellow");
        SendText(io, "<" + ctx.caller.name + ">");
        SetColor(io, "lred");
        SendLine(io, " (Access=" + LevelText(ctx.config, ctx.caller.accessLevel) + ")");
        SetColor(io, "lcyan");
        const std::string minutes = IntToStr(ctx.minutesLeft);
        SendText(io, "(" + minutes + " min. left)");
        SetColor(io, "lblue");
        const uint8_t key = UpperKey(PromptKey(io, " Ballotix Command [?=help]: "));
        SetColor(io, "lwhite");
        SendLine(io, std::string(1, static_cast<char>(key)));
        if (InCommandSet(key)) return key;
    }
}

void ListCommand(DoorContext& ctx) {
    const CallerIo io = CallerIoOf(ctx.term);
    if (!HasAccess(ctx.caller, io, Refusal::kShow, Level(ctx.levels.list)) || ctx.options.hideList)
        return;
    ClearScreen(ctx.term);
    ListBooths(ctx);
    PressAnyKey(io);
}

// A booth-management command: the operation, then a pause before the menu comes back.
void ManageCommand(DoorContext& ctx, int32_t level, const std::function<void()>& operation) {
    const CallerIo io = CallerIoOf(ctx.term);
    if (!HasAccess(ctx.caller, io, Refusal::kShow, Level(level))) return;
    operation();
    PressAnyKey(io);
}

// One command of the help page: its key in quotes and what it does.
void SendHelpCommand(CallerIo io, char key, std::string_view text) {
    SendLine(io, std::string("  \"") + key + "\" - " + std::string(text));
}

bool ShowMenuFile(DoorContext& ctx) {
    Terminal& t = ctx.term;
    const std::string ansi = ctx.options.menuName + ".ANS";
    const std::string plain = ctx.options.menuName + ".TXT";
    return t.AnsiEnabled ? ShowFirstDisplayFile(t, {ansi, plain})
                         : ShowFirstDisplayFile(t, {plain});
}

}  // namespace

void MainMenu(DoorContext& ctx) {
    Terminal& t = ctx.term;
    const CallerIo io = CallerIoOf(t);
    for (;;) {
        SendLine(io, "");
        if (!ctx.ExpertMode) ShowMenu(ctx);
        switch (PromptForCommand(ctx)) {
            case '?':
            case 'H':
                ClearScreen(t);
                ShowHelp(io, ctx.options);
                break;
            case 'V':
                if (HasAccess(ctx.caller, io, Refusal::kShow, Level(ctx.levels.vote))) {
                    VoteCommand(ctx, VotePass::kCommand, MandatoryMarks{});
                }
                break;
            case 'L':
                ListCommand(ctx);
                break;
            case 'R':
                if (HasAccess(ctx.caller, io, Refusal::kShow, Level(ctx.levels.results)))
                    ResultsCommand(ctx);
                break;
            case 'A':
                t.AnsiEnabled = !t.AnsiEnabled;
                break;
            case 'F':
                ShowVersionInfo(io);
                break;
            case 'E':
                ManageCommand(ctx, ctx.levels.edit, [&] { RunBoothEditor(ctx); });
                break;
            case 'C':
                ManageCommand(ctx, ctx.levels.create,
                              [&] { CreateBooth(ctx, ctx.options.presetLevel); });
                break;
            case 'D':
                ManageCommand(ctx, ctx.levels.remove, [&] { DeleteBooth(ctx); });
                break;
            case 'X':
                ctx.ExpertMode = !ctx.ExpertMode;
                break;
            case 'Q':
                return;
            default:
                break;
        }
    }
}

void ShowMenu(DoorContext& ctx) {
    if (ShowMenuFile(ctx)) return;

    Terminal& t = ctx.term;
    const CallerIo io = CallerIoOf(t);
    // A command the caller may not use is left out of the menu, silently.
    const auto allowed = [&](int32_t level) {
        return HasAccess(ctx.caller, io, Refusal::kSilent, Level(level));
    };

    SendLine(io, "");
    ClearScreen(t);
    SetColor(io, "lgreen");
    SendLine(io, "                      ---------*Ballotix(tm)*----------");
    SetColor(io, "lblue");
    SendLine(io, "                      -=-=-=-=-=-=Commands=-=-=-=-=-=-");
    SetColor(io, "lcyan");
    SendLine(io, "");
    SendText(io, "            <?> Ballotix User");
    SetColor(io, "lred");
    SendText(io, " Help");
    SetColor(io, "lcyan");
    SendLine(io, "   <F> Version of *Ballotix*");
    SendLine(io, "");
    if (allowed(ctx.levels.vote))
        SendLine(io, "                      <V> Vote on available booths  ");
    if (allowed(ctx.levels.list) && !ctx.options.hideList) {
        SendLine(io, "                      <L> List available voting booths  ");
    }
    if (allowed(ctx.levels.results))
        SendLine(io, "                      <R> Results on voting topics  ");
    SendLine(io, "");
    SetColor(io, "lmagenta");
    if (allowed(ctx.levels.edit)) SendLine(io, "                      <E> Edit a booth  ");
    if (allowed(ctx.levels.create)) SendLine(io, "                      <C> Create a new booth  ");
    if (allowed(ctx.levels.remove)) SendLine(io, "                      <D> Delete a booth  ");
    SetColor(io, "lcyan");
    SendLine(io, "");
    SendLine(io, "    <A> Ansi Color ON/OFF  <X> Expert mode ON/OFF  <Q> Quit Ballotix");
    SendLine(io, "");
    SetColor(io, "lred");
    SendLine(io, "");
    SetColor(io, "lblue");
    SendLine(io, "                      -=-=-=-=-=-=--------=-=-=-=-=-=-");
    SetColor(io, "lgreen");
    SendLine(io, "                      --------------------------------");
    SendLine(io, "");
}

void ShowHelp(CallerIo io, const SessionOptions& options) {
    SetColor(io, "lyellow");
    SendLine(io, "-----*Ballotix User Help*-----------------------------------------------");
    SetColor(io, "lgreen");
    SendLine(io, "Ballotix(tm) is a voting system written for an array of online");
    SendLine(io, "bulletin board systems. The function of this program is to provide");
    SendLine(io, "voting on certain topics chosen by the SysOp and/or the users. The");
    SendLine(io, "available commands are: ?,V,L,R,E,C,D,A,F,X,Q. ");
    SendHelpCommand(io, '?', "Displays this help screen.");
    SendHelpCommand(io, 'V', "Allows you to vote on the available topics.");
    SendLine(io, "        (votes can be changed in some booths by re-entering them again)");
    if (!options.hideList) SendHelpCommand(io, 'L', "Lists current voting booths.");
    SendHelpCommand(io, 'R', "Displays the results of the available voting booths.");
    SendHelpCommand(io, 'E', "Allows you to edit every aspect of any voting booth. ");
    SendHelpCommand(io, 'C', "Allows you to create a new voting booth.             ");
    SendHelpCommand(io, 'D', "Allows you to delete an exisiting voting booth.      ");
    SendHelpCommand(io, 'A', "Toggles ANSI Color on/off (normally only for IBM compatibles).");
    SendHelpCommand(io, 'F',
                    "Displays version number of Ballotix(tm) and other related information.");
    SendHelpCommand(io, 'X',
                    "Enables/disables the showing of the command menu at the main prompt.");
    SendHelpCommand(io, 'Q', "Terminates the program and returns you to the main BBS.");
    SendLine(io, "These commands do not require the use of RETURN or ENTER.");
    SendLine(io, "Thank you for using Ballotix.");
    SetColor(io, "lyellow");
    SendLine(io, std::string(73, '-'));
    PressAnyKey(io);
}

void ShowVersionInfo(CallerIo io) {
    ClearScreen(io.term);
    SetColor(io, "lwhite");
    SendLine(io, "");
    SendText(io, "*Ballotix(tm)* Voting System ");
    SendLine(io, " Version 3.50 4/2/94");
    SetColor(io, "lcyan");
    SendLine(io, "Written for Fido, Opus, QuickBBS, RemoteAccess, WildCat, RBBS, PCBoard,");
    SendLine(io, "WWIV and other Bulletin Board Systems.");
    SetColor(io, "lblue");
    SendLine(io, "Copyright (c) 1989-1994 the Ballotix team.");
    SetColor(io, "lgreen");
    SendLine(io, "Written by the Ballotix team, with thanks to everyone who helped:");
    SetColor(io, "magenta");
    SendLine(io, "");
    SendLine(io, "  the SysOps who tried the early versions on their boards,");
    SendLine(io, "  the callers who voted, and sent in their ideas and bug reports.");
    SetColor(io, "lwhite");
    SendLine(io, "");
    SendLine(io, "For more information call:");
    SendLine(io, "  the SysOp of the board you are on, who can reach the Ballotix team;");
    SendLine(io, "  new versions come from the Ballotix team with the program's sources.");
    PressAnyKey(io);
}

}  // namespace ballotix
