// The booth file (.VTE): read and written whole, one field per line.
#include "door/records/booth_file.h"

#include <cstdint>
#include <string>

#include "base/halt.h"
#include "base/text_file.h"
#include "base/text_helpers.h"
#include "door/records/config_file.h"

namespace ballotix {

namespace {

constexpr size_t kBoothNameLength = 20;
constexpr size_t kCreatorLength = 35;
constexpr size_t kCreatedOnLength = 8;
constexpr size_t kOptionLength = 8;
constexpr size_t kQuestionLength = 70;
constexpr size_t kChoiceTextLength = 30;
constexpr size_t kShownPathLength = 80;
constexpr int kRangeCheckError = 201;

}  // namespace

std::string BoothFilePath(const DoorConfig& config, int booth) {
    if (booth < 1 || booth > kMaxBooths) RaiseRunError(kRangeCheckError);
    return config.dataPath + BoothFileName(config.booths[booth]) + ".VTE";
}

std::string ShownBoothFilePath(const DoorConfig& config, int booth) {
    return CutText(BoothFilePath(config, booth), kShownPathLength);
}

void LoadBooth(TextInFile& file, BoothRecord& booth) {
    file.pos = 0;
    // Filled aside: a bad number ends the door, and the current booth is never left half read.
    BoothRecord fresh;
    fresh.BoothName = ReadTextLine(file, kBoothNameLength);
    fresh.Creator = ReadTextLine(file, kCreatorLength);
    fresh.CreatedOn = ReadTextLine(file, kCreatedOnLength);
    fresh.AddChoiceText = ReadTextLine(file, kOptionLength);
    fresh.ChangeVoteText = ReadTextLine(file, kOptionLength);
    fresh.TotalVotes = ReadInt32(file);
    fresh.MinAccess = ReadInt32(file);
    fresh.Question = ReadTextLine(file, kQuestionLength);
    // A damaged count keeps the first 40 choices (or none), and the record says so, so that
    // saving it writes a file that reads back the same.
    fresh.ChoiceCount = ListedChoices(ReadInt32(file));
    for (int k = 1; k <= fresh.ChoiceCount; ++k) {
        fresh.Choices[k].Votes = ReadInt32(file);
        fresh.Choices[k].Text = ReadTextLine(file, kChoiceTextLength);
    }
    fresh.MayAddChoice = fresh.AddChoiceText == "yes";
    fresh.MayChangeVote = fresh.ChangeVoteText == "yes";
    booth = std::move(fresh);
}

void SaveBooth(TextOutFile& file, const BoothRecord& booth) {
    file.data.clear();
    WriteTextLine(file, booth.BoothName);
    WriteTextLine(file, booth.Creator);
    WriteTextLine(file, booth.CreatedOn);
    WriteTextLine(file, booth.AddChoiceText);
    WriteTextLine(file, booth.ChangeVoteText);
    WriteTextLine(file, IntToStr(booth.TotalVotes));
    WriteTextLine(file, IntToStr(booth.MinAccess));
    WriteTextLine(file, booth.Question);
    const int32_t count = ListedChoices(booth.ChoiceCount);
    WriteTextLine(file, IntToStr(count));
    for (int k = 1; k <= count; ++k) {
        WriteTextLine(file, IntToStr(booth.Choices[k].Votes));
        WriteTextLine(file, booth.Choices[k].Text);
    }
}

}  // namespace ballotix
