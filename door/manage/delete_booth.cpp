// The D command: one booth, or all booths, out of the booth list and off the disk. The caller
// chooses and confirms with nothing locked; the list is then re-read under the data
// directory's lock, the booth taken out by its file name (booths that other nodes added or
// removed meanwhile stay as they are), the configuration rewritten and the booth's files
// erased in one journaled change, all before the lock is released. What happened is told
// afterwards.
#include <string>
#include <string_view>
#include <vector>

#include "base/directory_lock.h"
#include "base/file_commit.h"
#include "base/text_file.h"
#include "base/text_helpers.h"
#include "door/manage/booth_rights.h"
#include "door/manage/config_reread.h"
#include "door/manage/delete_booth.h"
#include "door/manage/explanation_file.h"
#include "door/records/booth_file.h"
#include "door/records/config_file.h"
#include "door/session/door_context.h"
#include "door/session/log.h"
#include "door/voting/booth_list.h"
#include "door/voting/booth_loader.h"
#include "door/voting/shown_text.h"
#include "term/caller_io.h"
#include "term/colors.h"
#include "term/output.h"
#include "term/prompts.h"

namespace ballotix {
namespace {

constexpr int kFirstPauseAfter = 11;
constexpr int kSecondPauseAfter = 36;

// One examined booth, or all booths.
struct DeletePass {
    int16_t number = 0;
    bool refused = false;
    bool all = false;
    bool boothFileMissing = false;
    bool explanationExists = false;
    BoothEntry entry;  // the chosen booth as listed when it was chosen
};

// What erasing one booth's files gave.
struct ErasedBooth {
    std::string baseName;     // data path + file name without the mark
    std::string explanation;  // explanation file name; empty when there was none to erase
    bool boothErased = false;
    bool votersErased = false;
    bool explanationErased = false;
};

enum class RemoveOutcome { kRemoved, kAlreadyGone, kConfigProblem };

void SayNotYours(CallerIo io, DeletePass& pass) {
    SendLine(io, "");
    SendLine(io, "Sorry, you can't delete booths you didn't create unless you're a SysOp.");
    pass.refused = true;
}

void SummaryLine(CallerIo io, std::string_view label, std::string_view value) {
    SendLine(io, CodeLGreen(io.term) + std::string(label) + CodeLBlue(io.term) + ShownText(value));
}

void ShowSummary(CallerIo io, const BoothRecord& b, DeletePass& pass) {
    Terminal& t = io.term;
    const std::string name = BoothFileName(pass.entry);
    const bool mandatory = !pass.entry.fileName.empty() && pass.entry.fileName.front() == '!';
    pass.explanationExists = FileExists(ExplanationFileName(pass.entry));
    SendLine(io, "");
    SendLine(io, CodeLYellow(t) + "Booth #" + IntToStr(pass.number));
    SummaryLine(io, "File name:               ", name);
    SendLine(io, CodeLGreen(t) + "Description:");
    SummaryLine(io, "> ", pass.entry.description);
    SummaryLine(io, "Booth Name:              ", b.BoothName);
    SummaryLine(io, "Created by:              ", b.Creator);
    SummaryLine(io, "Crated on:               ", b.CreatedOn);
    SendLine(io, CodeLGreen(t) + "Question:");
    SummaryLine(io, "> ", b.Question);
    SummaryLine(io, "Total votes:             ", IntToStr(b.TotalVotes));
    SummaryLine(io, "Minimum access level:    ", IntToStr(b.MinAccess));
    SummaryLine(io, "Is this booth mandatory? ", mandatory ? "yes" : "no");
    SummaryLine(io, "Can users add choices?   ", b.AddChoiceText);
    SummaryLine(io, "Can users change votes?  ", b.ChangeVoteText);
    SummaryLine(io, "Is there a .DOC file?    ", pass.explanationExists ? "yes" : "no");
    SendLine(io, "");
    for (int i = 1; i <= ListedChoices(b.ChoiceCount); ++i) {
        SetColor(io, "lmagenta");
        SendLine(io, "Choice #" + IntToStr(i) + " " + ShownText(b.Choices[i].Text));
        if (i == kFirstPauseAfter || i == kSecondPauseAfter) PressAnyKey(io);
    }
    PressAnyKey(io);
}

// A single booth: loaded and shown, or refused.
void ExamineBooth(DoorContext& ctx, DeletePass& pass) {
    const CallerIo io = CallerIoOf(ctx.term);
    SendLine(io, "");
    ClearScreen(ctx.term);
    SetColor(io, "lwhite");
    SendText(io, "One Second...");
    if (OpenBoothFiles(ctx, pass.number, BoothReader::kBoothOnly) != BoothOpening::kOpened) {
        // The delete flow words its own refusal: the file it could not open, and no abort.
        SendLine(io, "Can't find " + ShownBoothFilePath(ctx.config, pass.number) + "!");
        pass.boothFileMissing = true;
        // Without the file nobody can tell who created the booth.
        if (!CountsAsSysOp(ctx)) SayNotYours(io, pass);
        return;
    }
    SendLine(io, "OK.");
    if (!IsBoothCreator(ctx.caller, ctx.voting.booth) && !CountsAsSysOp(ctx)) {
        SayNotYours(io, pass);
        return;
    }
    ShowSummary(io, ctx.voting.booth, pass);
}

// Which of a booth's files are there to erase; each one found joins `erasures`. Whether it
// went is told by ErasedAfterTheCommit.
ErasedBooth FindBoothFiles(const DoorConfig& config, const BoothEntry& entry,
                           bool explanationExists, std::vector<std::string>& erasures) {
    ErasedBooth erased;
    erased.baseName = config.dataPath + BoothFileName(entry);
    // An entry that is a path names no booth of the data directory: it leaves the list, and
    // nothing outside the directory is erased.
    const bool plain = IsPlainBoothName(entry.fileName);
    const auto found = [&](const std::string& name) {
        if (!plain || !FileExists(name)) return false;
        erasures.push_back(name);
        return true;
    };
    erased.boothErased = found(erased.baseName + ".VTE");
    erased.votersErased = found(erased.baseName + ".DAT");
    if (explanationExists) {
        erased.explanation = ExplanationFileName(entry);
        erased.explanationErased = found(erased.explanation);
    }
    return erased;
}

// A file that was there counts as erased once it is gone; one the directory would not let go
// is reported as the erase of a missing file is.
void ErasedAfterTheCommit(ErasedBooth& erased) {
    erased.boothErased = erased.boothErased && !FileExists(erased.baseName + ".VTE");
    erased.votersErased = erased.votersErased && !FileExists(erased.baseName + ".DAT");
    erased.explanationErased = erased.explanationErased && !FileExists(erased.explanation);
}

int FindListed(const DoorConfig& config, const BoothEntry& entry) {
    const std::string wanted = UpperCase(BoothFileName(entry));
    for (int i = 1; i <= config.boothCount && i <= kMaxBooths; ++i) {
        if (UpperCase(BoothFileName(config.booths[i])) == wanted) return i;
    }
    return 0;
}

// Under the lock: the list as it is now, the chosen booth (or every booth) taken out, and the
// configuration rewritten and the files erased as one change, so a crash never leaves a
// booth's files behind without its entry.
RemoveOutcome RemoveLocked(DoorContext& ctx, const DeletePass& pass,
                           std::vector<ErasedBooth>& erased, ConfigProblem& problem,
                           std::string& message) {
    DirectoryLock lock(ctx.config.dataPath, ctx.options.configFile);
    problem = RereadConfig(ctx.options, ctx.config, message);
    if (problem != ConfigProblem::kNone) return RemoveOutcome::kConfigProblem;
    DoorConfig& config = ctx.config;
    std::vector<BoothEntry> gone;
    if (pass.all) {
        for (int i = 1; i <= config.boothCount && i <= kMaxBooths; ++i) {
            gone.push_back(config.booths[i]);
        }
        config.boothCount = 0;
    } else {
        const int at = FindListed(config, pass.entry);
        if (at == 0) return RemoveOutcome::kAlreadyGone;
        gone.push_back(config.booths[at]);
        for (int i = at; i < config.boothCount; ++i) config.booths[i] = config.booths[i + 1];
        config.booths[config.boothCount] = BoothEntry{};
        --config.boothCount;
    }
    config.mandatoryListed = false;
    for (int i = 1; i <= config.boothCount; ++i) {
        if (!config.booths[i].fileName.empty() && config.booths[i].fileName.front() == '!') {
            config.mandatoryListed = true;
        }
    }
    std::vector<std::string> erasures;
    for (const BoothEntry& entry : gone) {
        const bool explanation =
            pass.all ? FileExists(ExplanationFileName(entry)) : pass.explanationExists;
        erased.push_back(FindBoothFiles(config, entry, explanation, erasures));
    }
    TextOutFile configFile{ctx.options.configFile, {}};
    WriteConfigFile(configFile, config);
    CommitTextFiles(config.dataPath, {configFile}, erasures);
    for (ErasedBooth& booth : erased) ErasedAfterTheCommit(booth);
    return RemoveOutcome::kRemoved;
}

RemoveOutcome RemoveBooths(DoorContext& ctx, const DeletePass& pass,
                           std::vector<ErasedBooth>& erased) {
    ConfigProblem problem = ConfigProblem::kNone;
    std::string message;
    const RemoveOutcome outcome = RemoveLocked(ctx, pass, erased, problem, message);
    EndOnConfigProblem(ctx, problem, message);
    return outcome;
}

void ReportErased(CallerIo io, const ErasedBooth& erased) {
    Terminal& t = io.term;
    SetColor(io, "lblue");
    SendText(io, "Deleting " + erased.baseName + ".VTE...");
    SetColor(io, "lred");
    SendLine(io, erased.boothErased ? "Finished!" : "File does not exist!");
    SetColor(io, "lblue");
    SendText(io, "Deleting " + erased.baseName + ".DAT...");
    SendLine(
        io, CodeLRed(t) + (erased.votersErased ? "Finished!" : "File does not exist! (no voters)"));
    if (erased.explanation.empty()) return;
    SetColor(io, "lblue");
    SendText(io, "Deleting " + erased.explanation + "...");
    SetColor(io, "lred");
    SendLine(io, erased.explanationErased ? "Finished!" : "File does not exist!");
}

// Step 6: the warning, the confirmation and the deletion; true when booths were deleted.
bool ConfirmAndDelete(DoorContext& ctx, DeletePass& pass) {
    Terminal& t = ctx.term;
    const CallerIo io = CallerIoOf(t);
    const std::string& configName = ctx.options.configFile;
    SetColor(io, "lred");
    if (pass.all) {
        SendLine(io, "WARNING: This edits " + configName + " and kills " + CodeRed(t) + "ALL" +
                         CodeLRed(t) + " .DAT, .VTE & .DOC files!");
    } else {
        SendLine(io,
                 "WARNING: This edits " + configName + " and kills the .DAT, .VTE & .DOC files!");
    }
    SendLine(io, "");
    SetColor(io, "lwhite");
    const bool confirmed =
        pass.all
            ? AskYesNo(io,
                       "Are you " + CodeLRed(t) + "SURE" + CodeLWhite(t) + " you want to DELETE " +
                           CodeLRed(t) + "ALL" + CodeLWhite(t) + " booths?",
                       DefaultAnswer::kNo)
            : AskYesNo(io, "Are you sure you want to DELETE this booth?", DefaultAnswer::kNo);
    bool deleted = false;
    if (confirmed) {
        SendLine(io, "");
        SetColor(io, "lblue");
        SendText(io, "Editing " + configName + "...");
        std::vector<ErasedBooth> erased;
        if (RemoveBooths(ctx, pass, erased) == RemoveOutcome::kAlreadyGone) {
            SendLine(io, "");
            SendLine(io, CodeLRed(t) + "That booth has been deleted already; nothing was changed.");
        } else {
            SetColor(io, "lred");
            SendLine(io, "Finished!");
            SendLine(io, "");
            for (const ErasedBooth& booth : erased) ReportErased(io, booth);
            WriteLog(ctx, pass.all ? std::string("User deleted ALL BOOTHS!")
                                   : "User deleted booth #" + IntToStr(pass.number));
            deleted = true;
        }
        SendLine(io, "");
    }
    SetColor(io, "lwhite");
    return deleted;
}

}  // namespace

void DeleteBooth(DoorContext& ctx) {
    Terminal& t = ctx.term;
    const CallerIo io = CallerIoOf(t);
    bool aborted = false;
    bool again = true;
    while (!aborted && again) {
        ClearScreen(t);
        DeletePass pass;
        SendLine(io, "");
        SetColor(io, "lgreen");
        SendLine(io, "<Deleting>");
        ListBooths(ctx);
        for (;;) {
            pass.number = ChooseBooth(ctx);
            if (pass.number > 0) break;
            aborted = AskAbort(io, "deleting", AbortQuestion::kAsk);
            if (aborted) return;
        }

        if (pass.number == kAllBoothsChosen) {
            if (!CountsAsSysOp(ctx)) {
                SendLine(io, CodeLRed(t) + "Hey! Only SysOps can delete ALL booths!");
                pass.refused = true;
            } else {
                pass.all = true;
            }
        } else {
            pass.entry = ctx.config.booths[pass.number];
            ExamineBooth(ctx, pass);
        }

        bool deleted = false;
        if (!pass.refused) deleted = ConfirmAndDelete(ctx, pass);
        SetColor(io, "lwhite");

        if (pass.all) {
            if (deleted) SendLine(io, "All booths have been deleted.");
            again = false;
        } else if (pass.boothFileMissing) {
            again = false;
        } else {
            again = AskYesNo(io, CodeLWhite(t) + "Would you like to examine another booth?",
                             DefaultAnswer::kNo);
        }
    }
}

}  // namespace ballotix
