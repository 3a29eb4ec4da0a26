// The booth editor's reads and writes. A pass opens the booth with the booth loader and keeps
// what it read; a save takes the data directory's lock, re-reads the booth's files
// and the configuration, and writes only when no other node changed the booth meanwhile (or
// the editor agreed to write over that change). Only this booth's entry of the freshly read
// list changes, so booths created or deleted meanwhile stay as they are. Nothing waits for a
// key while the lock is held.
#include <string>
#include <utility>
#include <vector>

#include "base/directory_lock.h"
#include "base/file_commit.h"
#include "base/halt.h"
#include "base/text_file.h"
#include "base/text_helpers.h"
#include "door/manage/booth_editor.h"
#include "door/manage/booth_editor_files.h"
#include "door/manage/booth_rights.h"
#include "door/records/booth_file.h"
#include "door/records/config_file.h"
#include "door/records/voter_file.h"
#include "door/session/door_context.h"
#include "door/session/fatal_error.h"
#include "door/session/log.h"
#include "door/voting/booth_loader.h"
#include "term/caller_io.h"
#include "term/colors.h"
#include "term/output.h"
#include "term/prompts.h"

namespace ballotix {
namespace {

constexpr int kFileNotFound = 2;
constexpr size_t kEntryNameLength = 9;

std::string BoothPathOf(const DoorContext& ctx, std::string_view name) {
    return ctx.config.dataPath + std::string(name) + ".VTE";
}
std::string VoterPathOf(const DoorContext& ctx, std::string_view name) {
    return ctx.config.dataPath + std::string(name) + ".DAT";
}

int ListedBooths(int16_t boothCount) {
    return boothCount < 0 ? 0 : (boothCount > kMaxBooths ? kMaxBooths : boothCount);
}

bool MayEdit(const DoorContext& ctx, const BoothRecord& booth) {
    return IsBoothCreator(ctx.caller, booth) || CountsAsSysOp(ctx);
}

// The booth and voter list in the form they are written, so that two reads compare equal
// exactly when they hold the same booth.
std::string BoothText(const BoothRecord& booth) {
    TextOutFile file;
    SaveBooth(file, booth);
    return file.data;
}
std::string VoterText(int32_t totalVotes, const VoterList& voters) {
    TextOutFile file;
    WriteVoterList(file, totalVotes, voters);
    return file.data;
}

// What the booth's files hold now, read by the editor's rule (exactly TotalVotes voter
// entries). A booth file that is gone reads as nothing; a file that is there but cannot be
// read ends the door, never taken for a missing one and written over. The list entry is the
// caller's to add from the list it reads.
BoothFilesSeen ReadBoothFiles(const DoorContext& ctx, std::string_view name) {
    TextInFile boothIn;
    const int boothError = OpenTextIn(boothIn, BoothPathOf(ctx, name), kMaxBoothFileBytes);
    if (boothError == kFileNotFound) return BoothFilesSeen{};
    if (boothError != 0) RaiseRunError(boothError, boothIn.osPath, errno);
    BoothRecord booth;
    LoadBooth(boothIn, booth);
    TextInFile voterIn;
    const int voterError = OpenTextIn(voterIn, VoterPathOf(ctx, name), kMaxVoterFileBytes);
    if (voterError != 0 && voterError != kFileNotFound) {
        RaiseRunError(voterError, voterIn.osPath, errno);
    }
    VoterList voters;
    ReadVoterList(voterIn, booth.TotalVotes, voters);
    return BoothFilesSeen{BoothText(booth), VoterText(booth.TotalVotes, voters), std::nullopt};
}

enum class LoadOutcome { kLoaded, kMissing, kRefused };

enum class SaveOutcome { kWritten, kChangedMeanwhile, kListFull, kNameTaken, kBadConfiguration };

struct SaveAttempt {
    SaveOutcome outcome = SaveOutcome::kWritten;
    BoothFilesSeen found;  // what the files held when the change was found
    std::string message;   // the configuration's problem, for kBadConfiguration
};

// Under the lock: re-reads, compares, and writes configuration, booth and voter file as one
// change. entryMayBeGone: the editor agreed to write the booth even though another node took
// it out of the list (it is then listed again at the end).
SaveAttempt TryWriteBooth(DoorContext& ctx, EditorPass& pass, bool entryMayBeGone) {
    SaveAttempt attempt;
    DirectoryLock lock(ctx.config.dataPath, ctx.options.configFile);
    attempt.found = ReadBoothFiles(ctx, pass.sourceName);
    DoorConfig fresh;
    if (LoadConfigFile(ctx.options.configFile, fresh, attempt.message) != ConfigProblem::kNone) {
        attempt.outcome = SaveOutcome::kBadConfiguration;
        return attempt;
    }
    int16_t index = FindBoothEntry(fresh, pass.sourceName, pass.boothNumber);
    if (index != 0) attempt.found.entry = fresh.booths[index];
    if (attempt.found != pass.seen || (index == 0 && !entryMayBeGone)) {
        attempt.outcome = SaveOutcome::kChangedMeanwhile;
        return attempt;
    }
    // A rename checked against the list as the pass read it: another node may have listed a
    // booth under the new name since, and two entries would then share one pair of files.
    if (UpperCase(pass.workingName) != UpperCase(pass.sourceName) &&
        FindBoothEntry(fresh, pass.workingName, 0) != 0) {
        attempt.outcome = SaveOutcome::kNameTaken;
        return attempt;
    }
    if (index == 0) {
        if (fresh.boothCount >= kMaxBooths) {
            attempt.outcome = SaveOutcome::kListFull;
            return attempt;
        }
        index = ++fresh.boothCount;
    }
    fresh.booths[index] = pass.entry;
    fresh.mandatoryListed = false;
    for (int i = 1; i <= fresh.boothCount; ++i) {
        if (!fresh.booths[i].fileName.empty() && fresh.booths[i].fileName[0] == '!') {
            fresh.mandatoryListed = true;
        }
    }

    TextOutFile configFile{ctx.options.configFile, {}};
    WriteConfigFile(configFile, fresh);
    TextOutFile boothFile{BoothPathOf(ctx, pass.workingName), {}};
    SaveBooth(boothFile, ctx.voting.booth);
    TextOutFile voterFile{VoterPathOf(ctx, pass.workingName), {}};
    WriteVoterList(voterFile, ctx.voting.booth.TotalVotes, ctx.voting.voters);
    // The old booth file of a rename goes in the same change as the booth under its new name.
    const std::string written = UpperCase(OsPath(boothFile.dosName));
    std::vector<std::string> erasures;
    for (const std::string& old : pass.pendingErase) {
        if (UpperCase(OsPath(old)) != written) erasures.push_back(old);
    }
    CommitTextFiles(ctx.config.dataPath, {configFile, boothFile, voterFile}, erasures);
    pass.pendingErase.clear();

    ctx.config = std::move(fresh);
    pass.boothNumber = index;
    pass.sourceName = pass.workingName;
    // As ReadBoothFiles and the list give them back.
    pass.seen = BoothFilesSeen{boothFile.data, voterFile.data, pass.entry};
    return attempt;
}

// Drops the pass's edits and loads the booth again as it now stands.
void ReloadBooth(DoorContext& ctx, EditorPass& pass) {
    const CallerIo io = CallerIoOf(ctx.term);
    DoorConfig fresh;
    std::string message;
    if (LoadConfigFile(ctx.options.configFile, fresh, message) != ConfigProblem::kNone) {
        AbortSession(ctx, message, 2);
    }
    ctx.config = std::move(fresh);
    EditorPass again;
    again.boothNumber = FindBoothEntry(ctx.config, pass.sourceName, pass.boothNumber);
    SendLine(io, "");
    SetColor(io, "lwhite");
    SendText(io, "One Second...");
    if (again.boothNumber == 0) {
        SendLine(io, "Can't find " + pass.sourceName + ".VTE!");
        pass.quit = true;
        return;
    }
    if (!LoadEditorBooth(ctx, again)) {
        pass.quit = true;
        return;
    }
    SendLine(io, "OK.");
    pass = std::move(again);
}

}  // namespace

int16_t FindBoothEntry(const DoorConfig& config, std::string_view name, int16_t hint) {
    const std::string wanted = UpperCase(name);
    const int count = ListedBooths(config.boothCount);
    const auto names = [&](int i) { return UpperCase(BoothFileName(config.booths[i])) == wanted; };
    if (hint >= 1 && hint <= count && names(hint)) return hint;
    for (int i = 1; i <= count; ++i) {
        if (names(i)) return static_cast<int16_t>(i);
    }
    return 0;
}

bool LoadEditorBooth(DoorContext& ctx, EditorPass& pass) {
    const CallerIo io = CallerIoOf(ctx.term);
    const BoothEntry& listed = ctx.config.booths[pass.boothNumber];
    pass.mandatoryText = !listed.fileName.empty() && listed.fileName[0] == '!' ? "yes" : "no";
    pass.workingName = BoothFileName(listed);
    pass.sourceName = pass.workingName;
    pass.entry = listed;

    // The permission first, from the booth file alone: a refused caller changes no file,
    // not even the voter file that opening the booth for the editor creates when missing.
    LoadOutcome outcome = LoadOutcome::kLoaded;
    if (OpenBoothFiles(ctx, pass.boothNumber, BoothReader::kBoothOnly) != BoothOpening::kOpened) {
        outcome = LoadOutcome::kMissing;
    } else if (!MayEdit(ctx, ctx.voting.booth)) {
        outcome = LoadOutcome::kRefused;
    } else if (OpenBoothFiles(ctx, pass.boothNumber, BoothReader::kEditor) !=
               BoothOpening::kOpened) {
        outcome = LoadOutcome::kMissing;  // gone since, on another node
    } else if (!MayEdit(ctx, ctx.voting.booth)) {
        outcome = LoadOutcome::kRefused;
    } else {
        pass.seen =
            BoothFilesSeen{BoothText(ctx.voting.booth),
                           VoterText(ctx.voting.booth.TotalVotes, ctx.voting.voters), listed};
    }

    switch (outcome) {
        case LoadOutcome::kLoaded:
            return true;
        case LoadOutcome::kMissing:
            SendLine(io, "Can't find " + pass.workingName + ".VTE!");
            break;
        case LoadOutcome::kRefused:
            SendLine(io, "");
            SendLine(io, "Sorry, you can't edit booths you didn't create unless you're a SysOp.");
            break;
    }
    pass.quit = true;
    return false;
}

void SaveBoothChanges(DoorContext& ctx, EditorPass& pass) {
    Terminal& t = ctx.term;
    const CallerIo io = CallerIoOf(t);
    // Every call, before anything is asked; the mark is never doubled.
    pass.entry.fileName =
        CutText((pass.mandatoryText == "yes" ? "!" : "") + pass.workingName, kEntryNameLength);
    if (pass.boothNumber >= 1 && pass.boothNumber <= ListedBooths(ctx.config.boothCount)) {
        ctx.config.booths[pass.boothNumber].fileName = pass.entry.fileName;
    }
    if (!pass.changed) return;
    SendLine(io, "");
    if (!AskYesNo(io, "Save new changes?", DefaultAnswer::kYes)) return;

    bool entryMayBeGone = false;
    for (;;) {
        const SaveAttempt attempt = TryWriteBooth(ctx, pass, entryMayBeGone);
        if (attempt.outcome == SaveOutcome::kWritten) break;
        if (attempt.outcome == SaveOutcome::kBadConfiguration) {
            AbortSession(ctx, attempt.message, 2);
        }
        // Nothing saved: said, and left on the screen until a key.
        if (attempt.outcome == SaveOutcome::kListFull) {
            SendLine(io, CodeLRed(t) + "Sorry, you can not create more than 100 booths.");
            PressAnyKey(io);
            return;
        }
        if (attempt.outcome == SaveOutcome::kNameTaken) {
            SendLine(io, "");
            SendLine(io, CodeLRed(t) + "Another caller has listed a booth as " + pass.workingName +
                             " meanwhile; nothing was saved.");
            PressAnyKey(io);
            return;
        }
        // Another node voted on, edited or deleted the booth since this pass read it.
        SendLine(io, "");
        SetColor(io, "lred");
        SendLine(io, "Another caller changed this booth while you were editing.");
        SetColor(io, "lwhite");
        if (!AskYesNo(io, "Write your changes over theirs?", DefaultAnswer::kNo)) {
            ReloadBooth(ctx, pass);
            return;
        }
        // Written over only if the files still hold what the editor agreed to replace.
        pass.seen = attempt.found;
        entryMayBeGone = true;
    }

    SendLine(io, "");
    SendText(io, CodeLBlue(t) + "Editing " + ctx.options.configFile + "...");
    SendLine(io, CodeLRed(t) + "Finished!");
    SendLine(io, "");
    SendText(io, CodeLBlue(t) + "Editing " + pass.workingName + ".VTE...");
    SendLine(io, CodeLRed(t) + "Finished!");
    SendLine(io, "");
    SendText(io, CodeLBlue(t) + "Editing " + pass.workingName + ".DAT...");
    WriteLog(ctx, "User edited booth #" + IntToStr(pass.boothNumber));
    SendLine(io, CodeLRed(t) + "Finished!");
    pass.changed = false;
}

}  // namespace ballotix
