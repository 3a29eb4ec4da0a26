// The C command: a new booth entered prompt by prompt, shown, and on confirmation added to
// the booth list and written. The caller fills the form with nothing locked; the booth list
// is then re-read under the data directory's lock and the booth appended to what another
// node may have changed meanwhile, in one commit with the new booth file.
#include <array>
#include <string>
#include <string_view>

#include "base/directory_lock.h"
#include "base/file_commit.h"
#include "base/text_file.h"
#include "base/text_helpers.h"
#include "door/manage/booth_rights.h"
#include "door/manage/config_reread.h"
#include "door/manage/create_booth.h"
#include "door/manage/explanation_editor.h"
#include "door/manage/level_prompts.h"
#include "door/manage/short_name.h"
#include "door/records/booth_file.h"
#include "door/records/config_file.h"
#include "door/session/config_loading.h"
#include "door/session/door_context.h"
#include "door/session/log.h"
#include "door/voting/caller_line.h"
#include "term/caller_io.h"
#include "term/output.h"
#include "term/prompts.h"

namespace ballotix {
namespace {

constexpr size_t kEntryNameLength = 9;
constexpr size_t kDescriptionLength = 60;
constexpr size_t kBoothNameLength = 20;
constexpr size_t kQuestionLength = 70;
constexpr size_t kChoiceLength = 30;
constexpr int kSummaryPauseAfter = 14;

// One booth as the caller enters it; the texts as typed.
struct BoothForm {
    std::string shortName;  // first letter upper-cased
    std::string fileName;   // shortName + ".VTE"
    std::string description;
    std::string boothName;
    bool addChoices = false;
    bool changeVotes = false;
    bool mandatory = false;
    int32_t level = 0;
    std::string question;
    int choiceCount = 0;
    std::array<std::string, kMaxChoices + 1> choices{};  // 1..choiceCount
};

enum class Step { kGoOn, kAborted };

// The summary shows "Yes"; the booth file stores "yes".
enum class LetterCase { kLower, kCapital };
const char* YesNo(bool yes, LetterCase letters) {
    if (letters == LetterCase::kCapital) return yes ? "Yes" : "No";
    return yes ? "yes" : "no";
}

std::string Stored(std::string_view typed, size_t width) {
    return CutText(StripControlChars(typed), width);
}

void SayListFull(DoorContext& ctx) {
    CallerLine(ctx, CodeLRed(ctx.term) + "Sorry, you can not create more than " +
                        IntToStr(kMaxBooths) + " booths.");
}

// A text prompt whose empty answer asks whether to abort; empty exactly when aborted.
std::string InputOrAbort(DoorContext& ctx, std::string_view prompt, int16_t maxLen, Step& step) {
    Terminal& t = ctx.term;
    for (;;) {
        std::string answer = InputLine(CallerIoOf(t), prompt, maxLen, InputField::kShown);
        if (!answer.empty()) return answer;
        if (AskAbort(CallerIoOf(t), "creating", AbortQuestion::kAsk)) {
            step = Step::kAborted;
            return answer;
        }
        CallerLine(ctx, "");
    }
}

void ShowHeading(DoorContext& ctx) {
    CallerLine(ctx, "");
    CallerColor(ctx, "lcyan");
    CallerLine(ctx, "Create a New Booth. Press <Enter> at any prompt to quit.");
    CallerColor(ctx, "lblue");
    CallerLine(ctx, std::string(56, '~'));
    CallerColor(ctx, "lgreen");
    CallerLine(ctx, "8 chars. Max.                        [        ]");
}

Step AskShortName(DoorContext& ctx, BoothForm& form) {
    Step step = Step::kGoOn;
    for (;;) {
        CallerColor(ctx, "lwhite");
        std::string name = InputOrAbort(ctx, "Enter a shortened name for the booth:", 8, step);
        if (step == Step::kAborted) return step;
        bool refused = false;
        if (IsListedBoothName(ctx.config, name)) {
            CallerColor(ctx, "lred");
            CallerLine(ctx, "");
            CallerLine(ctx, "That .VTE file already exists!");
            refused = true;
        }
        if (HasForbiddenNameCharacter(name)) {
            CallerColor(ctx, "lred");
            CallerLine(ctx, kInvalidName);
            refused = true;
        }
        if (refused) continue;
        if (name[0] >= 'a' && name[0] <= 'z') name[0] = static_cast<char>(name[0] - 'a' + 'A');
        form.shortName = name;
        form.fileName = name + ".VTE";
        return step;
    }
}

Step AskTexts(DoorContext& ctx, BoothForm& form) {
    Step step = Step::kGoOn;
    CallerColor(ctx, "lgreen");
    CallerText(ctx, "60 chars. Max.    [" + std::string(60, ' ') + "]");
    CallerColor(ctx, "lwhite");
    form.description = InputOrAbort(ctx, "Booth Description:", 60, step);
    if (step == Step::kAborted) return step;

    CallerColor(ctx, "lgreen");
    CallerLine(ctx, "20 chars. Max.   [                     ]");
    CallerColor(ctx, "lwhite");
    form.boothName = InputOrAbort(ctx, "Enter booth name:", 20, step);
    return step;
}

void AskOptions(DoorContext& ctx, BoothForm& form) {
    Terminal& t = ctx.term;
    form.addChoices =
        AskYesNo(CallerIoOf(t), "Would you like users to add choices?", DefaultAnswer::kNo);
    form.changeVotes = AskYesNo(CallerIoOf(t), "Can users change their votes?", DefaultAnswer::kNo);
    form.mandatory = AskYesNo(CallerIoOf(t), "Is this booth mandatory?", DefaultAnswer::kNo);
}

Step AskQuestion(DoorContext& ctx, BoothForm& form) {
    Terminal& t = ctx.term;
    Step step = Step::kGoOn;
    CallerLine(ctx,
               CodeLWhite(t) + "Enter the question below. " + CodeLGreen(t) + "(70 chars. Max.)");
    form.question = InputOrAbort(ctx, CodeLGreen(t) + ">" + CodeLWhite(t), 70, step);
    return step;
}

void AskChoices(DoorContext& ctx, BoothForm& form) {
    Terminal& t = ctx.term;
    CallerLine(ctx, "");
    CallerColor(ctx, "lcyan");
    CallerLine(ctx, "You may start with anywhere from 1 to 40 different choices for");
    CallerLine(ctx, "other users to begin voting with.");
    CallerLine(ctx, "");
    CallerColor(ctx, "lblue");
    CallerLine(ctx, "Press <Enter> for any choice when you're finished.");
    CallerLine(ctx, "");
    CallerColor(ctx, "lgreen");
    CallerLine(ctx, "30 chars. Max.");
    int n = 0;
    bool finished = false;
    while (!finished && n != kMaxChoices) {
        ++n;
        CallerColor(ctx, "lwhite");
        form.choices[n] =
            InputLine(CallerIoOf(t), "Enter Choice #" + IntToStr(n) + ": ", 30, InputField::kShown);
        if (form.choices[n].empty()) {
            if (AskYesNo(CallerIoOf(t), "Are you finished entering all the choices?",
                         DefaultAnswer::kNo)) {
                finished = true;
            } else {
                --n;
            }
        }
    }
    if (n > 0 && form.choices[n].empty()) --n;
    form.choiceCount = n;
}

void SummaryLine(DoorContext& ctx, std::string_view label, std::string_view value) {
    CallerLine(
        ctx, CodeLGreen(ctx.term) + std::string(label) + CodeLBlue(ctx.term) + std::string(value));
}

void ShowSummary(DoorContext& ctx, const BoothForm& form, const std::string& today) {
    Terminal& t = ctx.term;
    ClearScreen(t);
    CallerLine(ctx, "");
    CallerColor(ctx, "lyellow");
    CallerLine(ctx, "Booth #" + IntToStr(ctx.config.boothCount + 1));
    // What will be stored is shown.
    SummaryLine(ctx, "File name:      ", form.fileName);
    SummaryLine(ctx, "Booth name:     ", Stored(form.boothName, kBoothNameLength));
    SummaryLine(ctx, "Created by:     ", CreatorNameOf(ctx));
    SummaryLine(ctx, "Created on:     ", today);
    CallerLine(ctx, CodeLGreen(t) + "Description:");
    SummaryLine(ctx, "> ", Stored(form.description, kDescriptionLength));
    SummaryLine(ctx, "Add choices?    ", YesNo(form.addChoices, LetterCase::kCapital));
    SummaryLine(ctx, "Change votes?   ", YesNo(form.changeVotes, LetterCase::kCapital));
    SummaryLine(ctx, "Mandatory?      ", YesNo(form.mandatory, LetterCase::kCapital));
    SummaryLine(ctx, "Minimum Access: ", IntToStr(form.level));
    CallerLine(ctx, CodeLGreen(t) + "Question:");
    SummaryLine(ctx, "> ", Stored(form.question, kQuestionLength));
    CallerLine(ctx, "");
    for (int j = 1; j <= form.choiceCount; ++j) {
        CallerColor(ctx, "lmagenta");
        CallerLine(ctx, "Choice #" + IntToStr(j) + ": " + Stored(form.choices[j], kChoiceLength));
        if (j == kSummaryPauseAfter) PressAnyKey(CallerIoOf(t));
    }
    CallerLine(ctx, "");
    PressAnyKey(CallerIoOf(t));
    CallerColor(ctx, "lred");
    CallerLine(ctx, "Any changes must be made with the Booth Editor or to the text files.");
    CallerColor(ctx, "lwhite");
    CallerLine(ctx, "");
}

BoothRecord NewBoothRecord(const DoorContext& ctx, const BoothForm& form,
                           const std::string& today) {
    BoothRecord booth;
    booth.BoothName = Stored(form.boothName, kBoothNameLength);
    booth.Creator = CreatorNameOf(ctx);
    booth.CreatedOn = CutText(today, 8);
    booth.AddChoiceText = YesNo(form.addChoices, LetterCase::kLower);
    booth.ChangeVoteText = YesNo(form.changeVotes, LetterCase::kLower);
    booth.MayAddChoice = form.addChoices;
    booth.MayChangeVote = form.changeVotes;
    booth.TotalVotes = 0;
    booth.MinAccess = form.level;
    booth.Question = Stored(form.question, kQuestionLength);
    booth.ChoiceCount = form.choiceCount;
    for (int j = 1; j <= form.choiceCount; ++j) {
        booth.Choices[j] = ChoiceEntry{0, Stored(form.choices[j], kChoiceLength)};
    }
    return booth;
}

enum class AddOutcome { kAdded, kListFull, kNameTaken, kConfigProblem };

// Under the lock: the booth list as it is now, the new entry appended, the configuration and
// the new booth file written in one commit. number is the new booth's place in the list.
AddOutcome AppendBooth(DoorContext& ctx, const BoothForm& form, int16_t& number,
                       ConfigProblem& problem, std::string& message) {
    DirectoryLock lock(ctx.config.dataPath, ctx.options.configFile);
    problem = RereadConfig(ctx, message);
    if (problem != ConfigProblem::kNone) return AddOutcome::kConfigProblem;
    DoorConfig& config = ctx.config;
    if (config.boothCount >= kMaxBooths) return AddOutcome::kListFull;
    if (IsListedBoothName(config, form.shortName)) return AddOutcome::kNameTaken;

    number = static_cast<int16_t>(config.boothCount + 1);
    config.boothCount = number;
    BoothEntry& entry = config.booths[number];
    entry.fileName = CutText((form.mandatory ? "!" : "") + form.shortName, kEntryNameLength);
    entry.description = Stored(form.description, kDescriptionLength);
    if (form.mandatory) config.mandatoryListed = true;

    TextOutFile configFile{ctx.options.configFile, {}};
    WriteConfigFile(configFile, config);
    TextOutFile boothFile{config.dataPath + form.fileName, {}};
    SaveBooth(boothFile, ctx.voting.booth);
    CommitTextFiles(config.dataPath, {configFile, boothFile});
    return AddOutcome::kAdded;
}

AddOutcome AddBooth(DoorContext& ctx, const BoothForm& form, int16_t& number) {
    ConfigProblem problem = ConfigProblem::kNone;
    std::string message;
    const AddOutcome outcome = AppendBooth(ctx, form, number, problem, message);
    EndOnConfigProblem(ctx, problem, message);
    return outcome;
}

// Steps 13 and 14: the list, the configuration and the booth file; false when the booth
// could not be added (the caller has been told why).
bool WriteNewBooth(DoorContext& ctx, const BoothForm& form, const std::string& today, Step& step) {
    ctx.voting.booth = NewBoothRecord(ctx, form, today);
    CallerColor(ctx, "lblue");
    CallerLine(ctx, "");
    CallerText(ctx, "Editing " + ctx.options.configFile + "...");
    int16_t number = 0;
    switch (AddBooth(ctx, form, number)) {
        case AddOutcome::kAdded:
        case AddOutcome::kConfigProblem:  // the door has ended
            break;
        case AddOutcome::kListFull:
            // Other nodes filled the list while this booth was being entered.
            CallerLine(ctx, "");
            SayListFull(ctx);
            step = Step::kAborted;
            return false;
        case AddOutcome::kNameTaken:
            // Another node created a booth of this name meanwhile.
            CallerColor(ctx, "lred");
            CallerLine(ctx, "");
            CallerLine(ctx, "That .VTE file already exists!");
            return false;
    }
    CallerColor(ctx, "lred");
    CallerLine(ctx, "Finished!");
    CallerLine(ctx, "");
    CallerColor(ctx, "lblue");
    CallerText(ctx, "Creating " + form.fileName + "...");
    CallerColor(ctx, "lred");
    CallerLine(ctx, "Finished!");
    CallerLine(ctx, "");
    WriteLog(ctx, "Created new booth #" + IntToStr(number));
    CallerColor(ctx, "lcyan");
    CallerText(ctx, "New booth \"");
    CallerColor(ctx, "lblue");
    CallerText(ctx, ctx.voting.booth.BoothName);
    CallerColor(ctx, "lcyan");
    CallerLine(ctx, "\" created!");
    CallerLine(ctx, "");
    return true;
}

void OfferExplanation(DoorContext& ctx, const BoothForm& form) {
    Terminal& t = ctx.term;
    CallerColor(ctx, "lwhite");
    CallerLine(ctx, "Create an extended explanation of this booth to be displayed");
    if (!AskYesNo(CallerIoOf(t), "before the user votes (.DOC file)?", DefaultAnswer::kNo)) return;
    ClearScreen(t);
    ExplanationText text;
    EnterExplanationText(ctx, text, EntryMode::kNew, 1);
    ExplanationEditor(ctx, ExplanationFileName(form.shortName), text, NumberMessages::kLightRed);
}

// One booth, steps 3.1 to 15.
Step CreateOneBooth(DoorContext& ctx, int32_t level) {
    Terminal& t = ctx.term;
    BoothForm form;
    form.level = level;
    ShowHeading(ctx);
    if (AskShortName(ctx, form) == Step::kAborted) return Step::kAborted;
    if (AskTexts(ctx, form) == Step::kAborted) return Step::kAborted;
    AskOptions(ctx, form);
    if (form.level == 0 && !AskCreateLevel(ctx, form.level)) return Step::kAborted;
    if (AskQuestion(ctx, form) == Step::kAborted) return Step::kAborted;
    AskChoices(ctx, form);

    const std::string today = ShortDateText(t.clock->Now());
    ShowSummary(ctx, form, today);
    if (!AskYesNo(CallerIoOf(t), "Are you sure you want to create this booth?",
                  DefaultAnswer::kYes))
        return Step::kGoOn;
    Step step = Step::kGoOn;
    if (WriteNewBooth(ctx, form, today, step)) OfferExplanation(ctx, form);
    return step;
}

}  // namespace

void CreateBooth(DoorContext& ctx, int32_t presetLevel) {
    Terminal& t = ctx.term;
    const bool keepPreset = presetLevel != 0;
    int32_t level = presetLevel;
    // The list as other nodes have left it, for the limit and the duplicate check.
    LoadConfig(ctx);
    if (ctx.config.boothCount >= kMaxBooths) {
        SayListFull(ctx);
        return;
    }
    for (;;) {
        if (CreateOneBooth(ctx, level) == Step::kAborted) return;
        CallerLine(ctx, "");
        CallerColor(ctx, "lwhite");
        if (!AskYesNo(CallerIoOf(t), "Create another booth?", DefaultAnswer::kNo)) return;
        ClearScreen(t);
        if (!keepPreset) level = 0;
        LoadConfig(ctx);
        if (ctx.config.boothCount >= kMaxBooths) {
            SayListFull(ctx);
            return;
        }
    }
}

}  // namespace ballotix
