#pragma once
// The voter file (.DAT): who voted on a booth and for which choice.
#include <array>
#include <cstdint>
#include <string>

#include "base/text_file.h"

namespace ballotix {

constexpr int kMaxVoters = 1000;
// A voter's name as the file holds it: what a vote stores and what the editor takes.
constexpr size_t kVoterNameLength = 36;

struct VoterEntry {
    std::string VoterName;  // up to 36
    int16_t ChoiceNumber = 0;
    bool operator==(const VoterEntry&) const = default;
};

struct VoterList {
    std::array<VoterEntry, kMaxVoters + 1> entries{};  // 1..count
    int count = 0;                                     // entries read by LoadVoterFile
};

struct CallerVote {
    bool HasVoted = false;
    int16_t CurrentChoice = 0;
    int16_t VoterIndex = 0;
};

// The largest voter file: kMaxVoters entries of a 36-character name and a 16-bit number (6
// characters with its sign). A larger file is damaged; more entries in a file of this size
// (short names) are read up to the table's limit.
constexpr size_t kMaxVoterFileBytes =
    kMaxVoters * (TextLinesBound(1, 36) + TextLinesBound(1, 6)) + kFileTailSlack;

struct DoorConfig;
// dataPath + BoothFileName of booth n + ".DAT", whole.
std::string VoterFilePath(const DoorConfig& config, int booth);

// Reads all entries of an opened voter file and finds the caller (name cut to 36, compared
// upper-cased, last occurrence wins). Returns false when the file holds more than
// kMaxVoters entries (the list then holds the first kMaxVoters).
bool LoadVoterFile(TextInFile& file, const std::string& callerName, VoterList& voters,
                   CallerVote& vote);
// How the caller's vote goes into the voter file: a changed vote rewrites the caller's entry,
// a first vote is a new entry at the end.
enum class CallerEntry { kAppended, kChanged };
// Writes the voter file text for totalVotes entries: kChanged gives the caller's entry at
// VoterIndex CurrentChoice, kAppended adds the caller as entry totalVotes.
// totalVotes must not exceed kMaxVoters.
void SaveVoterFile(TextOutFile& file, CallerEntry entry, const std::string& callerName,
                   int32_t totalVotes, VoterList& voters, const CallerVote& vote);

// The voter file as the booth editor reads it: exactly totalVotes entries (at most
// kMaxVoters), blank ones past the end of the file; entries past totalVotes are not read.
void ReadVoterList(TextInFile& file, int32_t totalVotes, VoterList& voters);
// totalVotes entries (at most kMaxVoters), names as they stand, blank entries past the list.
void WriteVoterList(TextOutFile& file, int32_t totalVotes, const VoterList& voters);

}  // namespace ballotix
