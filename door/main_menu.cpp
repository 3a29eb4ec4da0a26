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
#include "term/output.h"
#include "term/prompts.h"

namespace ballotix {

namespace {

constexpr std::string_view kCommandSet = "?ACDEFHLQRVX";

bool InCommandSet(uint8_t key) {
    return key != 0 && kCommandSet.find(static_cast<char>(key)) != std::string_view::npos;
}

// Levels come from the level file, which only accepts values that fit.
int16_t Level(int32_t level) {
    return static_cast<int16_t>(level);
}

uint8_t PromptForCommand(DoorContext& ctx) {
    Terminal& t = ctx.term;
    const int16_t channel = t.CurrentChannel;
    for (;;) {
        SetColor(t, channel, "lyellow");
        SendText(t, channel, "<" + ctx.caller.name + ">");
        SetColor(t, channel, "lred");
        SendLine(t, channel, " (Access=" + LevelText(ctx.config, ctx.caller.accessLevel) + ")");
        SetColor(t, channel, "lcyan");
        const std::string minutes = IntToStr(ctx.minutesLeft);
        SendText(t, channel, "(" + minutes + " min. left)");
        SetColor(t, channel, "lblue");
        const uint8_t key = UpperKey(PromptKey({t, channel}, " Ballotix Command [?=help]: "));
        SetColor(t, channel, "lwhite");
        SendLine(t, channel, std::string(1, static_cast<char>(key)));
        if (InCommandSet(key)) return key;
    }
}

void ListCommand(DoorContext& ctx) {
    if (!HasAccess(ctx.caller, CallerIoOf(ctx.term), Refusal::kShow, Level(ctx.levels.list)) ||
        ctx.options.hideList)
        return;
    ClearScreen(ctx.term);
    ListBooths(ctx);
    PressAnyKey(CallerIoOf(ctx.term));
}

// A booth-management command: the operation, then a pause before the menu comes back.
void ManageCommand(DoorContext& ctx, int32_t level, const std::function<void()>& operation) {
    if (!HasAccess(ctx.caller, CallerIoOf(ctx.term), Refusal::kShow, Level(level))) return;
    operation();
    PressAnyKey(CallerIoOf(ctx.term));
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
    for (;;) {
        SendLine(t, t.CurrentChannel, "");
        if (!ctx.ExpertMode) ShowMenu(ctx);
        switch (PromptForCommand(ctx)) {
            case '?':
            case 'H':
                ClearScreen(t);
                ShowHelp(ctx);
                break;
            case 'V':
                if (HasAccess(ctx.caller, CallerIoOf(ctx.term), Refusal::kShow,
                              Level(ctx.levels.vote))) {
                    VoteCommand(ctx, VotePass::kCommand, MandatoryMarks{});
                }
                break;
            case 'L':
                ListCommand(ctx);
                break;
            case 'R':
                if (HasAccess(ctx.caller, CallerIoOf(ctx.term), Refusal::kShow,
                              Level(ctx.levels.results)))
                    ResultsCommand(ctx);
                break;
            case 'A':
                t.AnsiEnabled = !t.AnsiEnabled;
                break;
            case 'F':
                ShowVersionInfo(ctx);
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
    const int16_t channel = t.CurrentChannel;
    const auto line = [&](std::string_view text) { SendLine(t, channel, text); };
    const auto color = [&](std::string_view keyword) { SetColor(t, channel, keyword); };
    // A command the caller may not use is left out of the menu, silently.
    const auto allowed = [&](int32_t level) {
        return HasAccess(ctx.caller, CallerIoOf(ctx.term), Refusal::kSilent, Level(level));
    };

    line("");
    ClearScreen(t);
    color("lgreen");
    line("                      ---------*Ballotix(tm)*----------");
    color("lblue");
    line("                      -=-=-=-=-=-=Commands=-=-=-=-=-=-");
    color("lcyan");
    line("");
    SendText(t, channel, "            <?> Ballotix User");
    color("lred");
    SendText(t, channel, " Help");
    color("lcyan");
    line("   <F> Version of *Ballotix*");
    line("");
    if (allowed(ctx.levels.vote)) line("                      <V> Vote on available booths  ");
    if (allowed(ctx.levels.list) && !ctx.options.hideList) {
        line("                      <L> List available voting booths  ");
    }
    if (allowed(ctx.levels.results)) line("                      <R> Results on voting topics  ");
    line("");
    color("lmagenta");
    if (allowed(ctx.levels.edit)) line("                      <E> Edit a booth  ");
    if (allowed(ctx.levels.create)) line("                      <C> Create a new booth  ");
    if (allowed(ctx.levels.remove)) line("                      <D> Delete a booth  ");
    color("lcyan");
    line("");
    line("    <A> Ansi Color ON/OFF  <X> Expert mode ON/OFF  <Q> Quit Ballotix");
    line("");
    color("lred");
    line("");
    color("lblue");
    line("                      -=-=-=-=-=-=--------=-=-=-=-=-=-");
    color("lgreen");
    line("                      --------------------------------");
    line("");
}

void ShowHelp(DoorContext& ctx) {
    Terminal& t = ctx.term;
    const int16_t channel = t.CurrentChannel;
    const auto line = [&](std::string_view text) { SendLine(t, channel, text); };
    const auto command = [&](char key, std::string_view text) {
        line(std::string("  \"") + key + "\" - " + std::string(text));
    };

    SetColor(t, channel, "lyellow");
    line("-----*Ballotix User Help*-----------------------------------------------");
    SetColor(t, channel, "lgreen");
    line("Ballotix(tm) is a voting system written for an array of online");
    line("bulletin board systems. The function of this program is to provide");
    line("voting on certain topics chosen by the SysOp and/or the users. The");
    line("available commands are: ?,V,L,R,E,C,D,A,F,X,Q. ");
    command('?', "Displays this help screen.");
    command('V', "Allows you to vote on the available topics.");
    line("        (votes can be changed in some booths by re-entering them again)");
    if (!ctx.options.hideList) command('L', "Lists current voting booths.");
    command('R', "Displays the results of the available voting booths.");
    command('E', "Allows you to edit every aspect of any voting booth. ");
    command('C', "Allows you to create a new voting booth.             ");
    command('D', "Allows you to delete an exisiting voting booth.      ");
    command('A', "Toggles ANSI Color on/off (normally only for IBM compatibles).");
    command('F', "Displays version number of Ballotix(tm) and other related information.");
    command('X', "Enables/disables the showing of the command menu at the main prompt.");
    command('Q', "Terminates the program and returns you to the main BBS.");
    line("These commands do not require the use of RETURN or ENTER.");
    line("Thank you for using Ballotix.");
    SetColor(t, channel, "lyellow");
    line(std::string(73, '-'));
    PressAnyKey(CallerIoOf(t));
}

void ShowVersionInfo(DoorContext& ctx) {
    Terminal& t = ctx.term;
    const int16_t channel = t.CurrentChannel;
    const auto line = [&](std::string_view text) { SendLine(t, channel, text); };

    ClearScreen(t);
    SetColor(t, channel, "lwhite");
    line("");
    SendText(t, channel, "*Ballotix(tm)* Voting System ");
    line(" Version 3.50 4/2/94");
    SetColor(t, channel, "lcyan");
    line("Written for Fido, Opus, QuickBBS, RemoteAccess, WildCat, RBBS, PCBoard,");
    line("WWIV and other Bulletin Board Systems.");
    SetColor(t, channel, "lblue");
    line("Copyright (c) 1989-1994 the Ballotix team.");
    SetColor(t, channel, "lgreen");
    line("Written by the Ballotix team, with thanks to everyone who helped:");
    SetColor(t, channel, "magenta");
    line("");
    line("  the SysOps who tried the early versions on their boards,");
    line("  the callers who voted, and sent in their ideas and bug reports.");
    SetColor(t, channel, "lwhite");
    line("");
    line("For more information call:");
    line("  the SysOp of the board you are on, who can reach the Ballotix team;");
    line("  new versions come from the Ballotix team with the program's sources.");
    PressAnyKey(CallerIoOf(t));
}

}  // namespace ballotix
