#include "door/voting/booth_loader.h"

#include <string>

#include "base/directory_lock.h"
#include "base/halt.h"
#include "base/text_file.h"
#include "base/text_helpers.h"
#include "door/records/booth_file.h"
#include "door/records/config_file.h"
#include "door/records/voter_file.h"
#include "door/session/door_context.h"
#include "door/voting/shown_text.h"
#include "term/caller_io.h"
#include "term/colors.h"
#include "term/prompts.h"

namespace ballotix {
namespace {

constexpr int kFileNotFound = 2;

enum class MissingVoterFile { kCreate, kNoVoters };
enum class UnreadableVoterFile { kFatal, kNotVoted };

// What the reading left to do once its shared lock is let go.
struct BoothReading {
    bool createVoterFile = false;  // the voter file was missing, and the rule creates it
};

// Another node may be creating the voter file at the same moment with its first vote in
// it, so it is created under the lock and only when it is still missing there.
void CreateMissingVoterFile(DoorContext& ctx, const std::string& path) {
    DirectoryLock lock(ctx.config.dataPath, ctx.options.configFile);
    if (!FileExists(path)) CommitTextFile(TextOutFile{path, ""});
}

// Opens the voter file; true when it opened. Missing and unreadable files by the rule.
bool OpenVoterFile(DoorContext& ctx, int16_t booth, TextInFile& file, MissingVoterFile missing,
                   UnreadableVoterFile unreadable, BoothReading& reading) {
    const std::string path = VoterFilePath(ctx.config, booth);
    const int err = OpenTextIn(file, path, kMaxVoterFileBytes);
    if (err == 0) return true;
    if (err == kFileNotFound) {
        if (missing == MissingVoterFile::kCreate) reading.createVoterFile = true;
        return false;
    }
    if (unreadable == UnreadableVoterFile::kFatal) RaiseRunError(err, file.osPath, errno);
    return false;
}

bool OpenBoothFile(DoorContext& ctx, int16_t booth) {
    TextInFile file;
    if (OpenTextIn(file, BoothFilePath(ctx.config, booth), kMaxBoothFileBytes) != 0) return false;
    LoadBooth(file, ctx.voting.booth);
    return true;
}

bool BelowBoothLevel(const DoorContext& ctx) {
    return ctx.caller.accessLevel < ctx.voting.booth.MinAccess;
}

// The two vote readers: a booth without votes has no voters, whatever a stale voter file
// still lists, so the caller is its first voter and the new file holds that one entry.
BoothOpening LoadForVote(DoorContext& ctx, int16_t booth, MissingVoterFile missing,
                         BoothReading& reading) {
    bool withinLimit = true;
    TextInFile file;
    if (OpenVoterFile(ctx, booth, file, missing, UnreadableVoterFile::kFatal, reading) &&
        ctx.voting.booth.TotalVotes > 0) {
        withinLimit =
            LoadVoterFile(file, ctx.caller.name, ctx.voting.voters, ctx.voting.callerVote);
    }
    // A list cut at the limit cannot be written back without losing voters.
    if (!withinLimit || (!ctx.voting.callerVote.HasVoted && !RoomForNewVoter(ctx.voting))) {
        return BoothOpening::kVoterLimit;
    }
    return BoothOpening::kOpened;
}

// Exactly TotalVotes entries, as the editor lists and writes them: what lies past them is
// not read, so a damaged tail cannot end the editor.
void LoadForEditor(DoorContext& ctx, int16_t booth, BoothReading& reading) {
    TextInFile file;  // one that did not open reads as empty: blank entries
    OpenVoterFile(ctx, booth, file, MissingVoterFile::kCreate, UnreadableVoterFile::kFatal,
                  reading);
    ReadVoterList(file, ctx.voting.booth.TotalVotes, ctx.voting.voters);
}

BoothOpening ReadBoothFiles(DoorContext& ctx, int16_t booth, BoothReader reader,
                            BoothReading& reading) {
    switch (reader) {
        case BoothReader::kVoteFlow:
            if (!OpenBoothFile(ctx, booth)) return BoothOpening::kBoothMissing;
            if (BelowBoothLevel(ctx)) return BoothOpening::kNoAccess;
            return LoadForVote(ctx, booth, MissingVoterFile::kCreate, reading);
        case BoothReader::kRecordVote:
            if (!OpenBoothFile(ctx, booth)) return BoothOpening::kBoothMissing;
            return LoadForVote(ctx, booth, MissingVoterFile::kNoVoters, reading);
        case BoothReader::kResults: {
            TextInFile file;
            if (OpenVoterFile(ctx, booth, file, MissingVoterFile::kNoVoters,
                              UnreadableVoterFile::kNotVoted, reading)) {
                LoadVoterFile(file, ctx.caller.name, ctx.voting.voters, ctx.voting.callerVote);
            }
            if (!OpenBoothFile(ctx, booth)) return BoothOpening::kBoothMissing;
            if (ctx.options.resultsNeedVote && !ctx.voting.callerVote.HasVoted) {
                return BoothOpening::kMustVoteFirst;
            }
            if (BelowBoothLevel(ctx)) return BoothOpening::kNoAccess;
            return BoothOpening::kOpened;
        }
        case BoothReader::kEditor:
            if (!OpenBoothFile(ctx, booth)) return BoothOpening::kBoothMissing;
            LoadForEditor(ctx, booth, reading);
            return BoothOpening::kOpened;
        case BoothReader::kBoothOnly:
            if (!OpenBoothFile(ctx, booth)) return BoothOpening::kBoothMissing;
            return BoothOpening::kOpened;
    }
    return BoothOpening::kBoothMissing;
}

}  // namespace

bool RoomForNewVoter(const VotingState& voting) {
    return voting.voters.count < kMaxVoters && voting.booth.TotalVotes < kMaxVoters;
}

BoothOpening OpenBoothFiles(DoorContext& ctx, int16_t booth, BoothReader reader) {
    ctx.voting.callerVote = CallerVote{};
    ctx.voting.voters.count = 0;
    // An entry that is a path rather than a name is a missing booth: neither its booth file
    // nor its voter file is opened, so nothing outside the data directory is read or written.
    // (A number outside the list is left to the path's own range check.)
    if (booth >= 1 && booth <= kMaxBooths && !IsPlainBoothName(ctx.config.booths[booth].fileName)) {
        return BoothOpening::kBoothMissing;
    }
    BoothReading reading;
    // The vote reads inside the exclusive lock of its own change.
    if (reader == BoothReader::kRecordVote) return ReadBoothFiles(ctx, booth, reader, reading);
    BoothOpening opening = BoothOpening::kBoothMissing;
    {
        // The booth and its voters as one change left them: no change lands while they are
        // read, and one a killed door left half done is finished first.
        DirectoryLock lock(ctx.config.dataPath, ctx.options.configFile, LockUse::kRead);
        opening = ReadBoothFiles(ctx, booth, reader, reading);
    }
    // Made under the exclusive lock, once the shared one is let go.
    if (reading.createVoterFile) CreateMissingVoterFile(ctx, VoterFilePath(ctx.config, booth));
    return opening;
}

void TellBoothRefusal(CallerIo io, const DoorConfig& config, const BoothRecord& record,
                      int16_t booth, BoothOpening refusal) {
    Terminal& t = io.term;
    switch (refusal) {
        case BoothOpening::kBoothMissing:
            SetColor(io, "lred");
            SendLine(io, "Can't find " + ShownBoothFilePath(config, booth) +
                             ", aborting. Please inform SysOp.");
            break;
        case BoothOpening::kNoAccess:
            SendLine(io, "You can't access this booth (#" + IntToStr(booth) + " -  " +
                             ShownText(record.BoothName) + ")!");
            PressAnyKey(io);
            break;
        case BoothOpening::kVoterLimit:
            SendLine(io, CodeLRed(t) + std::string(kVoterLimitText));
            PressAnyKey(io);
            break;
        case BoothOpening::kMustVoteFirst:
        case BoothOpening::kOpened:
            break;
    }
}

void TellVotedTwice(CallerIo io) {
    SendLine(io, "You can't vote twice on this booth!");
    PressAnyKey(io);
}

}  // namespace ballotix
