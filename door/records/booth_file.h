#pragma once
// The booth file (.VTE): one booth's title, options, counters, question and choices.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/text_file.h"

namespace ballotix {

constexpr int kMaxChoices = 40;

struct ChoiceEntry {
    int32_t Votes = 0;
    std::string Text;  // up to 30
    bool operator==(const ChoiceEntry&) const = default;
};

struct BoothRecord {
    std::string BoothName;       // 20
    std::string Creator;         // 35
    std::string CreatedOn;       // 8
    std::string AddChoiceText;   // 8
    std::string ChangeVoteText;  // 8
    int32_t TotalVotes = 0;
    int32_t MinAccess = 0;
    std::string Question;  // 70
    int32_t ChoiceCount = 0;
    std::array<ChoiceEntry, kMaxChoices + 1> Choices{};  // 1..ChoiceCount
    bool MayAddChoice = false;
    bool MayChangeVote = false;
    bool operator==(const BoothRecord&) const = default;
};

// The choices of the table that a count names: a damaged count (below 0 or above
// kMaxChoices) never reaches past the table.
constexpr int32_t ListedChoices(int32_t choiceCount) {
    return choiceCount < 0 ? 0 : (choiceCount > kMaxChoices ? kMaxChoices : choiceCount);
}

// The largest booth file: nine lines of settings, the question at 70 characters the widest,
// and kMaxChoices pairs of a number (11 characters with its sign) and a 30-character text. A
// larger file is damaged.
constexpr size_t kMaxBoothFileBytes =
    TextLinesBound(9, 70) + kMaxChoices * (TextLinesBound(1, 11) + TextLinesBound(1, 30)) +
    kFileTailSlack;

struct DoorConfig;

// dataPath + BoothFileName of booth n + ".VTE", whole: the name the file is opened by.
std::string BoothFilePath(const DoorConfig& config, int booth);
// The same cut to 80 characters, as the door shows it in its messages.
std::string ShownBoothFilePath(const DoorConfig& config, int booth);

// Reads an opened booth file from its start; replaces the whole record.
void LoadBooth(TextInFile& file, BoothRecord& booth);
// Writes the record as booth file text (the caller commits it).
void SaveBooth(TextOutFile& file, const BoothRecord& booth);

}  // namespace ballotix
