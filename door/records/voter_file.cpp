// The voter file (.DAT): pairs of lines, the voter's name in upper case and the choice.
#include "door/records/voter_file.h"

#include <cstdint>
#include <string>

#include "base/halt.h"
#include "base/text_file.h"
#include "base/text_helpers.h"
#include "door/records/config_file.h"

namespace ballotix {

namespace {

constexpr int kRangeCheckError = 201;

// The caller as the voter file stores and compares the name.
std::string StoredName(const std::string& callerName) {
    return UpperCase(CutText(callerName, kVoterNameLength));
}

// Entries a booth of totalVotes votes has in its voter list.
int VoterEntries(int32_t totalVotes) {
    return totalVotes < 0 ? 0 : (totalVotes > kMaxVoters ? kMaxVoters : totalVotes);
}

}  // namespace

std::string VoterFilePath(const DoorConfig& config, int booth) {
    if (booth < 1 || booth > kMaxBooths) RaiseRunError(kRangeCheckError);
    return config.dataPath + BoothFileName(config.booths[booth]) + ".DAT";
}

bool LoadVoterFile(TextInFile& file, const std::string& callerName, VoterList& voters,
                   CallerVote& vote) {
    vote.HasVoted = false;
    const std::string caller = StoredName(callerName);
    int count = 0;
    bool withinLimit = true;
    while (!AtEof(file)) {
        if (count == kMaxVoters) {
            withinLimit = false;
            break;
        }
        VoterEntry& entry = voters.entries[++count];
        entry.VoterName = ReadTextLine(file, kVoterNameLength);
        entry.ChoiceNumber = ReadInt16(file);
        // No early stop: when a name occurs twice, the later entry is the caller's vote.
        if (UpperCase(entry.VoterName) == caller) {
            vote.HasVoted = true;
            vote.CurrentChoice = entry.ChoiceNumber;
            vote.VoterIndex = static_cast<int16_t>(count);
        }
    }
    voters.count = count;
    // Nothing of the booth read before may stay behind the entries of this one.
    for (int i = count + 1; i <= kMaxVoters; ++i) voters.entries[i] = VoterEntry{};
    return withinLimit;
}

void SaveVoterFile(TextOutFile& file, CallerEntry entry, const std::string& callerName,
                   int32_t totalVotes, VoterList& voters, const CallerVote& vote) {
    // Never past the table: the vote flow refuses a vote that would need more room.
    if (totalVotes < 0 || totalVotes > kMaxVoters) RaiseRunError(kRangeCheckError);
    if (entry == CallerEntry::kChanged) {
        if (vote.VoterIndex < 1 || vote.VoterIndex > totalVotes) RaiseRunError(kRangeCheckError);
    } else if (totalVotes < 1) {
        RaiseRunError(kRangeCheckError);
    }
    // Entries that were never read (the file held fewer than TotalVotes) are written empty,
    // never as what another booth left in the table.
    const int read = voters.count < 0 ? 0 : voters.count;
    for (int i = read + 1; i <= totalVotes; ++i) voters.entries[i] = VoterEntry{};
    if (entry == CallerEntry::kChanged) {
        voters.entries[vote.VoterIndex].ChoiceNumber = vote.CurrentChoice;
    } else {
        voters.entries[totalVotes] =
            VoterEntry{CutText(callerName, kVoterNameLength), vote.CurrentChoice};
    }
    voters.count = totalVotes;

    file.data.clear();
    for (int i = 1; i <= totalVotes; ++i) {
        WriteTextLine(file, UpperCase(voters.entries[i].VoterName));
        WriteTextLine(file, IntToStr(voters.entries[i].ChoiceNumber));
    }
}

void ReadVoterList(TextInFile& file, int32_t totalVotes, VoterList& voters) {
    // The booth's total decides how many entries there are, not the file's length.
    voters.count = VoterEntries(totalVotes);
    for (int i = 1; i <= voters.count; ++i) {
        voters.entries[i].VoterName = ReadTextLine(file, kVoterNameLength);
        voters.entries[i].ChoiceNumber = ReadInt16(file);
    }
    for (int i = voters.count + 1; i <= kMaxVoters; ++i) voters.entries[i] = VoterEntry{};
}

void WriteVoterList(TextOutFile& file, int32_t totalVotes, const VoterList& voters) {
    file.data.clear();
    const int entries = VoterEntries(totalVotes);
    for (int i = 1; i <= entries; ++i) {
        const VoterEntry entry = i <= voters.count ? voters.entries[i] : VoterEntry{};
        WriteTextLine(file, entry.VoterName);
        WriteTextLine(file, IntToStr(entry.ChoiceNumber));
    }
}

}  // namespace ballotix
