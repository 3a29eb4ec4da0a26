// What the booth editor shows: the booth screen with its command menu, the help page and the
// results of the booth in memory.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/text_helpers.h"
#include "door/manage/booth_editor.h"
#include "door/manage/booth_editor_screens.h"
#include "door/session/door_context.h"
#include "door/voting/booth_list.h"
#include "door/voting/caller_line.h"
#include "door/voting/shown_text.h"
#include "term/caller_io.h"
#include "term/output.h"
#include "term/prompts.h"

namespace ballotix {
namespace {

constexpr int kSecondColumn = 42;
constexpr int kResultColumn = 42;
constexpr int kHelpWidth = 73;
constexpr int kFirstResultPage = 10;
constexpr int kResultPage = 21;

// Left text, blanks up to the width (none when it is that long), right text, line end.
void TwoColumns(DoorContext& ctx, std::string_view left, std::string_view right, int width) {
    PadWrite(CallerIoOf(ctx.term), left, right, width);
    CallerLine(ctx, "");
}

}  // namespace

void ShowEditorScreen(DoorContext& ctx, const EditorPass& pass) {
    const BoothRecord& booth = ctx.voting.booth;
    CallerLine(ctx, "");
    CallerColor(ctx, "lblue");
    CallerLine(ctx, "Booth #" + IntToStr(pass.boothNumber));
    CallerColor(ctx, "lgreen");
    CallerLine(ctx, "");
    CallerLine(ctx, "0)  File name: " + pass.workingName);
    CallerLine(ctx, "1)  Booth Name: " + ShownText(booth.BoothName));
    CallerLine(ctx, "2)  Created by: " + ShownText(booth.Creator));
    CallerLine(ctx, "3)  Created on: " + ShownText(booth.CreatedOn));
    CallerLine(ctx, "4)  Description: " + ShownText(pass.entry.description));
    CallerLine(ctx, "5)  Question: " + ShownText(booth.Question));
    CallerLine(ctx, "6)  Total votes: " + IntToStr(booth.TotalVotes));
    TwoColumns(ctx, "7)  Minimum access level: " + IntToStr(booth.MinAccess),
               "8)  Can users add choices? " + ShownText(booth.AddChoiceText), kSecondColumn);
    TwoColumns(ctx, "9)  Can users change votes? " + ShownText(booth.ChangeVoteText),
               "10) Is this booth mandatory? " + pass.mandatoryText, kSecondColumn);
    CallerLine(ctx, "");
    CallerColor(ctx, "lyellow");
    CallerLine(ctx, "A)dd a choice                             D)elete a choice");
    CallerLine(ctx, "E)dit a choice                            L)ist choices");
    CallerLine(ctx, "U)sers who have voted                     S)ave all changes");
    CallerLine(ctx, "");
    CallerColor(ctx, "lwhite");
    CallerLine(ctx, "Dele(T)e .DOC file    V)iew .DOC file     M(O)dify/Create .DOC");
    CallerLine(ctx, "");
    CallerColor(ctx, "lcyan");
    CallerLine(ctx, "R)esults              *)Reset booth       C)hange booth");
    CallerLine(ctx, "");
    CallerColor(ctx, "lmagenta");
    CallerLine(ctx, "M)ode - ANSI ON/OFF   X)pert mode ON/OFF  Q)uit Booth Editor");
    CallerLine(ctx, "");
}

void ShowEditorHelp(DoorContext& ctx) {
    const std::string title = "-----*Booth-Editor Help*";
    CallerLine(ctx, "");
    CallerColor(ctx, "lblue");
    CallerLine(ctx, title + std::string(kHelpWidth - title.size(), '-'));
    CallerColor(ctx, "lgreen");
    CallerLine(ctx, "");
    for (const char* line : {
             " The booth editor is one of the most unique features of Ballotix.",
             "It allows you edit every aspect of any existing voting booth you ",
             "choose. The first 7 commands allow you to edit the main aspects of ",
             "the booth you have chosen.",
             " The first number shown is the number you must type to change the",
             "present value shown (i.e. \"2) Booth Name: Vote\") - by pressing '2'",
             "the editor would allow you to change the present name of the booth.",
             "The last few commands require the first letter of the line to be",
             "entered to execute the function described. (i.e. \"A)dd a Choice\") -",
             "by pressing 'A' the editor would then allow you to add a choice",
             "to the present list of choices. As always, 'Q' lets you quit the",
             "editor. Thank you for using *Ballotix*!",
         }) {
        CallerLine(ctx, line);
    }
    CallerLine(ctx, "");
    CallerColor(ctx, "lblue");
    CallerLine(ctx, std::string(kHelpWidth, '-'));
    CallerLine(ctx, "");
    PressAnyKey(CallerIoOf(ctx.term));
}

int32_t EditorPercent(int32_t votes, int32_t total) {
    if (total == 0) return 0;
    const int64_t numerator = static_cast<int64_t>(votes) * 100;
    const int64_t denominator = total;
    const int64_t n = numerator < 0 ? -numerator : numerator;
    const int64_t d = denominator < 0 ? -denominator : denominator;
    const int64_t magnitude = (2 * n + d) / (2 * d);
    return static_cast<int32_t>((numerator < 0) != (denominator < 0) ? -magnitude : magnitude);
}

void ShowEditorResults(DoorContext& ctx, int16_t boothNumber) {
    Terminal& t = ctx.term;
    const BoothRecord& booth = ctx.voting.booth;
    CallerLine(ctx, "");
    CallerColor(ctx, "lcyan");
    CallerLine(ctx, "This Question has been answered " + CodeLBlue(t) + IntToStr(booth.TotalVotes) +
                        CodeLCyan(t) + " time(s).");
    CallerLine(ctx, "");
    CallerColor(ctx, "lred");
    CallerLine(ctx, "Booth #" + IntToStr(boothNumber) + ": " + ShownText(booth.BoothName));
    CallerLine(ctx, "");
    CallerColor(ctx, "white");
    CallerLine(ctx, "Created by " + CodeLWhite(t) + ShownText(booth.Creator) + CodeWhite(t) +
                        " on " + CodeLWhite(t) + ShownText(booth.CreatedOn) + CodeWhite(t) + ".");
    CallerLine(ctx, "");
    CallerColor(ctx, "lblue");
    CallerLine(ctx, "Question: " + ShownText(booth.Question));
    CallerLine(ctx, "");
    CallerColor(ctx, "lgreen");
    CallerLine(ctx, "Choice------------------------------------Votes----Percent");
    CallerLine(ctx, "======                                    =====    =======");
    CallerColor(ctx, "lwhite");
    CallerLine(ctx, "");

    int row = 0;
    const int32_t choices = ListedChoices(booth.ChoiceCount);
    for (int j = 1; j <= choices; ++j) {
        ++row;
        CallerColor(ctx, "lwhite");
        const std::string votes = IntToStr(booth.Choices[j].Votes);
        PadWrite(CallerIoOf(ctx.term), ShownText(booth.Choices[j].Text), votes, kResultColumn);
        SendText(t, t.CurrentChannel, std::string(votes.size() == 1 ? 8 : 7, ' '));
        CallerLine(ctx, IntToStr(EditorPercent(booth.Choices[j].Votes, booth.TotalVotes)) + "%");
        if ((row == kFirstResultPage && j == kFirstResultPage) || row == kResultPage) {
            if (!AskContinue(CallerIoOf(t), DefaultAnswer::kYes)) break;
            row = 0;
        }
    }
    PressAnyKey(CallerIoOf(t));
}

}  // namespace ballotix
