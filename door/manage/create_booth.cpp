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
#include "term/caller_io.h"
#include "term/colors.h"
#include "term/output.h"
#include "term/prompts.h"

namespace ballotix {
namespace {

// Eight characters of name plus the "!" that marks a mandatory booth.
constexpr size_t kEntryNameLength = 9;
// These widths cut what is stored, while the prompts below carry the same limits as plain numbers
// (60, 20, 70 and 30), so a change to one needs the other.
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
    // Slot 0 stays unused, so that an index here is the choice number the caller sees and the
    // index in the booth record.
    std::array<std::string, kMaxChoices + 1> choices{};  // 1..choiceCount
};

// kAborted ends the whole command. kGoOn leads to the question about another booth, also when this
// one was declined at the confirmation or its name turned out to be taken.
enum class Step { kGoOn, kAborted };

// The summary shows "Yes"; the booth file stores "yes".
enum class LetterCase { kLower, kCapital };
const char* YesNo(bool yes, LetterCase letters) {
    if (letters == LetterCase::kCapital) return yes ? "Yes" : "No";
    return yes ? "yes" : "no";
}

// The summary and the records both pass their texts through here, so the caller confirms exactly
// what is written. Control characters are removed before the cut and so take no room from the
// visible text.
std::string Stored(std::string_view typed, size_t width) {
    return CutText(StripControlChars(typed), width);
}

void SayListFull(CallerIo io) {
    SendLine(io, CodeLRed(io.term) + "Sorry, you can not create more than " + IntToStr(kMaxBooths) +
                     " booths.");
}

// A text prompt whose empty answer asks whether to abort; empty exactly when aborted.
std::string InputOrAbort(CallerIo io, std::string_view prompt, int16_t maxLen, Step& step) {
    for (;;) {
        std::string answer = InputLine(io, prompt, maxLen, InputField::kShown);
        if (!answer.empty()) return answer;
        if (AskAbort(io, "creating", AbortQuestion::kAsk)) {
            step = Step::kAborted;
            return answer;
        }
        SendLine(io, "");
    }
}

void ShowHeading(CallerIo io) {
    SendLine(io, "");
    SetColor(io, "lcyan");
    SendLine(io, "Create a New Booth. Press <Enter> at any prompt to quit.");
    SetColor(io, "lblue");
    SendLine(io, std::string(56, '~'));
    SetColor(io, "lgreen");
    SendLine(io, "8 chars. Max.                        [        ]");
}

Step AskShortName(CallerIo io, const DoorConfig& config, BoothForm& form) {
    Step step = Step::kGoOn;
    for (;;) {
        SetColor(io, "lwhite");
        std::string name = InputOrAbort(io, "Enter a shortened name for the booth:", 8, step);
        if (step == Step::kAborted) return step;
        bool refused = false;
        if (IsListedBoothName(config, name)) {
            SetColor(io, "lred");
            SendLine(io, "");
            SendLine(io, "That .VTE file already exists!");
            refused = true;
        }
        if (HasForbiddenNameCharacter(name)) {
            SetColor(io, "lred");
            SendLine(io, kInvalidName);
            refused = true;
        }
        if (refused) continue;
        if (name[0] >= 'a' && name[0] <= 'z') name[0] = static_cast<char>(name[0] - 'a' + 'A');
        form.shortName = name;
        form.fileName = name + ".VTE";
        return step;
    }
}

Step AskTexts(CallerIo io, BoothForm& form) {
    Step step = Step::kGoOn;
    SetColor(io, "lgreen");
    SendText(io, "60 chars. Max.    [" + std::string(60, ' ') + "]");
    SetColor(io, "lwhite");
    form.description = InputOrAbort(io, "Booth Description:", 60, step);
    if (step == Step::kAborted) return step;

    SetColor(io, "lgreen");
    SendLine(io, "20 chars. Max.   [                     ]");
    SetColor(io, "lwhite");
    form.boothName = InputOrAbort(io, "Enter booth name:", 20, step);
    return step;
}

void AskOptions(CallerIo io, BoothForm& form) {
    form.addChoices = AskYesNo(io, "Would you like users to add choices?", DefaultAnswer::kNo);
    form.changeVotes = AskYesNo(io, "Can users change their votes?", DefaultAnswer::kNo);
    form.mandatory = AskYesNo(io, "Is this booth mandatory?", DefaultAnswer::kNo);
}

Step AskQuestion(CallerIo io, BoothForm& form) {
    Terminal& t = io.term;
    Step step = Step::kGoOn;
    SendLine(io, CodeLWhite(t) + "Enter the question below. " + CodeLGreen(t) + "(70 chars. Max.)");
    form.question = InputOrAbort(io, CodeLGreen(t) + ">" + CodeLWhite(t), 70, step);
    return step;
}

void AskChoices(CallerIo io, BoothForm& form) {
    SendLine(io, "");
    SetColor(io, "lcyan");
    SendLine(io, "You may start with anywhere from 1 to 40 different choices for");
    SendLine(io, "other users to begin voting with.");
    SendLine(io, "");
    SetColor(io, "lblue");
    SendLine(io, "Press <Enter> for any choice when you're finished.");
    SendLine(io, "");
    SetColor(io, "lgreen");
    SendLine(io, "30 chars. Max.");
    int n = 0;
    bool finished = false;
    while (!finished && n != kMaxChoices) {
        ++n;
        SetColor(io, "lwhite");
        form.choices[n] =
            InputLine(io, "Enter Choice #" + IntToStr(n) + ": ", 30, InputField::kShown);
        if (form.choices[n].empty()) {
            if (AskYesNo(io, "Are you finished entering all the choices?", DefaultAnswer::kNo)) {
                finished = true;
            } else {
                --n;
            }
        }
    }
    if (n > 0 && form.choices[n].empty()) --n;
    form.choiceCount = n;
}

void SummaryLine(CallerIo io, std::string_view label, std::string_view value) {
    SendLine(io,
             CodeLGreen(io.term) + std::string(label) + CodeLBlue(io.term) + std::string(value));
}

void ShowSummary(CallerIo io, const DoorConfig& config, const CallerInfo& caller,
                 const BoothForm& form, const std::string& today) {
    Terminal& t = io.term;
    ClearScreen(t);
    SendLine(io, "");
    SetColor(io, "lyellow");
    SendLine(io, "Booth #" + IntToStr(config.boothCount + 1));
    // What will be stored is shown.
    SummaryLine(io, "File name:      ", form.fileName);
    SummaryLine(io, "Booth name:     ", Stored(form.boothName, kBoothNameLength));
    SummaryLine(io, "Created by:     ", CreatorNameOf(caller));
    SummaryLine(io, "Created on:     ", today);
    SendLine(io, CodeLGreen(t) + "Description:");
    SummaryLine(io, "> ", Stored(form.description, kDescriptionLength));
    SummaryLine(io, "Add choices?    ", YesNo(form.addChoices, LetterCase::kCapital));
    SummaryLine(io, "Change votes?   ", YesNo(form.changeVotes, LetterCase::kCapital));
    SummaryLine(io, "Mandatory?      ", YesNo(form.mandatory, LetterCase::kCapital));
    SummaryLine(io, "Minimum Access: ", IntToStr(form.level));
    SendLine(io, CodeLGreen(t) + "Question:");
    SummaryLine(io, "> ", Stored(form.question, kQuestionLength));
    SendLine(io, "");
    for (int j = 1; j <= form.choiceCount; ++j) {
        SetColor(io, "lmagenta");
        SendLine(io, "Choice #" + IntToStr(j) + ": " + Stored(form.choices[j], kChoiceLength));
        if (j == kSummaryPauseAfter) PressAnyKey(io);
    }
    SendLine(io, "");
    PressAnyKey(io);
    SetColor(io, "lred");
    SendLine(io, "Any changes must be made with the Booth Editor or to the text files.");
    SetColor(io, "lwhite");
    SendLine(io, "");
}

BoothRecord NewBoothRecord(const DoorContext& ctx, const BoothForm& form,
                           const std::string& today) {
    BoothRecord booth;
    booth.BoothName = Stored(form.boothName, kBoothNameLength);
    booth.Creator = CreatorNameOf(ctx.caller);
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

// A full list ends the command, a taken name ends only this booth, and a configuration problem
// ends the session in AddBooth.
enum class AddOutcome { kAdded, kListFull, kNameTaken, kConfigProblem };

// Under the lock: the booth list as it is now, the new entry appended, the configuration and
// the new booth file written in one commit. number is the new booth's place in the list.
AddOutcome AppendBooth(DoorContext& ctx, const BoothForm& form, int16_t& number,
                       ConfigProblem& problem, std::string& message) {
    DirectoryLock lock(ctx.config.dataPath, ctx.options.configFile);
    problem = RereadConfig(ctx.options, ctx.config, message);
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

// Kept apart from AppendBooth so that the lock is already released when a configuration problem
// ends the session.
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
    const CallerIo io = CallerIoOf(ctx.term);
    ctx.voting.booth = NewBoothRecord(ctx, form, today);
    SetColor(io, "lblue");
    SendLine(io, "");
    SendText(io, "Editing " + ctx.options.configFile + "...");
    int16_t number = 0;
    switch (AddBooth(ctx, form, number)) {
        case AddOutcome::kAdded:
        case AddOutcome::kConfigProblem:  // the door has ended
            break;
        case AddOutcome::kListFull:
            // Other nodes filled the list while this booth was being entered.
            SendLine(io, "");
            SayListFull(io);
            step = Step::kAborted;
            return false;
        case AddOutcome::kNameTaken:
            // Another node created a booth of this name meanwhile.
            SetColor(io, "lred");
            SendLine(io, "");
            SendLine(io, "That .VTE file already exists!");
            return false;
    }
    SetColor(io, "lred");
    SendLine(io, "Finished!");
    SendLine(io, "");
    SetColor(io, "lblue");
    SendText(io, "Creating " + form.fileName + "...");
    SetColor(io, "lred");
    SendLine(io, "Finished!");
    SendLine(io, "");
    WriteLog(ctx, "Created new booth #" + IntToStr(number));
    SetColor(io, "lcyan");
    SendText(io, "New booth \"");
    SetColor(io, "lblue");
    SendText(io, ctx.voting.booth.BoothName);
    SetColor(io, "lcyan");
    SendLine(io, "\" created!");
    SendLine(io, "");
    return true;
}

void OfferExplanation(CallerIo io, const BoothForm& form) {
    Terminal& t = io.term;
    SetColor(io, "lwhite");
    SendLine(io, "Create an extended explanation of this booth to be displayed");
    if (!AskYesNo(io, "before the user votes (.DOC file)?", DefaultAnswer::kNo)) return;
    ClearScreen(t);
    ExplanationText text;
    EnterExplanationText(io, text, EntryMode::kNew, 1);
    ExplanationEditor(io, ExplanationFileName(form.shortName), text, NumberMessages::kLightRed);
}

// One booth, steps 3.1 to 15.
Step CreateOneBooth(DoorContext& ctx, int32_t level) {
    Terminal& t = ctx.term;
    const CallerIo io = CallerIoOf(t);
    BoothForm form;
    form.level = level;
    ShowHeading(io);
    if (AskShortName(io, ctx.config, form) == Step::kAborted) return Step::kAborted;
    if (AskTexts(io, form) == Step::kAborted) return Step::kAborted;
    AskOptions(io, form);
    if (form.level == 0 && !AskCreateLevel(io, ctx.config, form.level)) return Step::kAborted;
    if (AskQuestion(io, form) == Step::kAborted) return Step::kAborted;
    AskChoices(io, form);

    const std::string today = ShortDateText(t.clock->Now());
    ShowSummary(io, ctx.config, ctx.caller, form, today);
    if (!AskYesNo(io, "Are you sure you want to create this booth?", DefaultAnswer::kYes))
        return Step::kGoOn;
    Step step = Step::kGoOn;
    if (WriteNewBooth(ctx, form, today, step)) OfferExplanation(io, form);
    return step;
}

}  // namespace

void CreateBooth(DoorContext& ctx, int32_t presetLevel) {
    Terminal& t = ctx.term;
    const CallerIo io = CallerIoOf(t);
    const bool keepPreset = presetLevel != 0;
    int32_t level = presetLevel;
    // The list as other nodes have left it, for the limit and the duplicate check.
    LoadConfig(ctx);
    if (ctx.config.boothCount >= kMaxBooths) {
        SayListFull(io);
        return;
    }
    for (;;) {
        if (CreateOneBooth(ctx, level) == Step::kAborted) return;
        SendLine(io, "");
        SetColor(io, "lwhite");
        if (!AskYesNo(io, "Create another booth?", DefaultAnswer::kNo)) return;
        ClearScreen(t);
        if (!keepPreset) level = 0;
        LoadConfig(ctx);
        if (ctx.config.boothCount >= kMaxBooths) {
            SayListFull(io);
            return;
        }
    }
}

}  // namespace ballotix
