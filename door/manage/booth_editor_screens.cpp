// What the booth editor shows: the booth screen with its command menu, the help page and the
// results of the booth in memory.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/text_helpers.h"
#include "door/manage/booth_editor.h"
#include "door/manage/booth_editor_screens.h"
#include "door/records/booth_file.h"
#include "door/voting/booth_list.h"
#include "door/voting/results_chart.h"
#include "door/voting/shown_text.h"
#include "term/caller_io.h"
#include "term/colors.h"
#include "term/output.h"
#include "term/prompts.h"

namespace ballotix {
namespace {

// Draws the editor's pages from the booth in memory, so edits show before they are saved; nothing
// here changes the booth or the pass. The editor screen joins two sources: most fields come from
// ctx.booth, while file name, description and the mandatory answer come from the pass, because
// they belong to the booth's list entry. The results page takes its percentages from EditorPercent
// and stops between pages. Help and results end by waiting for a key, so that they can be read
// before the next screen.
constexpr int kSecondColumn = 42;
constexpr int kResultColumn = 42;
constexpr int kHelpWidth = 73;
// The first page of results holds fewer choices because the booth's heading lines share the screen
// with it.
constexpr int kFirstResultPage = 10;
constexpr int kResultPage = 21;

// Left text, blanks up to the width (none when it is that long), right text, line end.
void TwoColumns(CallerIo io, std::string_view left, std::string_view right, int width) {
    PadWrite(io, left, right, width);
    SendLine(io, "");
}

}  // namespace

void ShowEditorScreen(CallerIo io, const BoothRecord& booth, const EditorPass& pass) {
    SendLine(io, "");
    SetColor(io, "lblue");
    SendLine(io, "Booth #" + IntToStr(pass.boothNumber));
    SetColor(io, "lgreen");
    SendLine(io, "");
    SendLine(io, "0)  File name: " + pass.workingName);
    SendLine(io, "1)  Booth Name: " + ShownText(booth.BoothName));
    SendLine(io, "2)  Created by: " + ShownText(booth.Creator));
    SendLine(io, "3)  Created on: " + ShownText(booth.CreatedOn));
    SendLine(io, "4)  Description: " + ShownText(pass.entry.description));
    SendLine(io, "5)  Question: " + ShownText(booth.Question));
    SendLine(io, "6)  Total votes: " + IntToStr(booth.TotalVotes));
    TwoColumns(io, "7)  Minimum access level: " + IntToStr(booth.MinAccess),
               "8)  Can users add choices? " + ShownText(booth.AddChoiceText), kSecondColumn);
    TwoColumns(io, "9)  Can users change votes? " + ShownText(booth.ChangeVoteText),
               "10) Is this booth mandatory? " + pass.mandatoryText, kSecondColumn);
    SendLine(io, "");
    SetColor(io, "lyellow");
    SendLine(io, "A)dd a choice                             D)elete a choice");
    SendLine(io, "E)dit a choice                            L)ist choices");
    SendLine(io, "U)sers who have voted                     S)ave all changes");
    SendLine(io, "");
    SetColor(io, "lwhite");
    SendLine(io, "Dele(T)e .DOC file    V)iew .DOC file     M(O)dify/Create .DOC");
    SendLine(io, "");
    SetColor(io, "lcyan");
    SendLine(io, "R)esults              *)Reset booth       C)hange booth");
    SendLine(io, "");
    SetColor(io, "lmagenta");
    SendLine(io, "M)ode - ANSI ON/OFF   X)pert mode ON/OFF  Q)uit Booth Editor");
    SendLine(io, "");
}

void ShowEditorHelp(CallerIo io) {
    const std::string title = "-----*Booth-Editor Help*";
    SendLine(io, "");
    SetColor(io, "lblue");
    SendLine(io, title + std::string(kHelpWidth - title.size(), '-'));
    SetColor(io, "lgreen");
    SendLine(io, "");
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
        SendLine(io, line);
    }
    SendLine(io, "");
    SetColor(io, "lblue");
    SendLine(io, std::string(kHelpWidth, '-'));
    SendLine(io, "");
    PressAnyKey(io);
}

// The share of votes in total as a whole percent, with halves rounded away from zero; a booth
// without votes gives 0 instead of a division by zero. Each choice is rounded alone, so a column
// need not add up to 100: three choices with one vote each show 33% three times.
int32_t EditorPercent(int32_t votes, int32_t total) {
    if (total == 0) return 0;
    // Widened before multiplying, since votes above 21474836 times 100 would not fit 32 bits.
    const int64_t numerator = static_cast<int64_t>(votes) * 100;
    const int64_t denominator = total;
    const int64_t n = numerator < 0 ? -numerator : numerator;
    const int64_t d = denominator < 0 ? -denominator : denominator;
    // Adding half the divisor before dividing does the rounding, with both sides doubled to stay
    // in whole numbers. 1 vote of 8 gives (200 + 8) / 16 = 13 for 12.5%, and 1 of 3 gives (200 +
    // 3) / 6 = 33.
    const int64_t magnitude = (2 * n + d) / (2 * d);
    // The rounding works on magnitudes; the sign comes back only when exactly one of the two
    // numbers was negative.
    return static_cast<int32_t>((numerator < 0) != (denominator < 0) ? -magnitude : magnitude);
}

void ShowEditorResults(CallerIo io, const BoothRecord& booth, int16_t boothNumber) {
    SendResultTableHead(io, booth, boothNumber, {});
    SetColor(io, "lwhite");
    SendLine(io, "");

    int row = 0;
    const int32_t choices = ListedChoices(booth.ChoiceCount);
    for (int j = 1; j <= choices; ++j) {
        ++row;
        SetColor(io, "lwhite");
        const std::string votes = IntToStr(booth.Choices[j].Votes);
        PadWrite(io, ShownText(booth.Choices[j].Text), votes, kResultColumn);
        SendText(io, std::string(votes.size() == 1 ? 8 : 7, ' '));
        SendLine(io, IntToStr(EditorPercent(booth.Choices[j].Votes, booth.TotalVotes)) + "%");
        if ((row == kFirstResultPage && j == kFirstResultPage) || row == kResultPage) {
            if (!AskContinue(io, DefaultAnswer::kYes)) break;
            row = 0;
        }
    }
    PressAnyKey(io);
}

}  // namespace ballotix
