#include "bulletin/bulletin_readers.h"

#include "base/directory_lock.h"
#include "base/os_files.h"
#include "base/text_helpers.h"

namespace ballotix {

namespace {

constexpr size_t kBbsNameLength = 80;
constexpr size_t kQuestionLength = 70;
constexpr size_t kChoiceTextLength = 70;
constexpr std::string_view kFormedExtension = ".vte";
// The extension as the door writes it.
constexpr std::string_view kDoorExtension = ".VTE";

// The largest files of their formats; a larger one is damaged. A booth file: nine lines of
// settings (the question, 70 characters, the widest) and 40 choice pairs of a number and a
// 30-character text. A configuration: nine lines of settings, two of them paths, 100 booth
// entries of a 9-character name and a 60-character description, the 20-line comment block
// (after the data, or before it in a file edited by hand).
constexpr size_t kMaxBoothBytes =
    TextLinesBound(9, 70) + 40 * TextLinesBound(2, 30) + kFileTailSlack;
constexpr size_t kMaxConfigBytes = TextLinesBound(7, 80) + TextLinesBound(2, kMaxOsPath) +
                                   100 * TextLinesBound(2, 60) + TextLinesBound(40, 47) +
                                   kFileTailSlack;

// Whole lines: no field limit.
std::string ReadWholeLine(TextInFile& input) {
    return ReadTextLine(input, std::string::npos);
}

}  // namespace

int OpenBoothInput(TextInFile& input, std::string_view dosName) {
    // Asked for with the door's spelling of the extension, a file the door wrote is found at
    // once; any other spelling is found by the lookup without regard to case.
    std::string name(dosName);
    if (name.size() >= kFormedExtension.size() &&
        name.compare(name.size() - kFormedExtension.size(), kFormedExtension.size(),
                     kFormedExtension) == 0) {
        name.replace(name.size() - kFormedExtension.size(), kFormedExtension.size(),
                     kDoorExtension);
    }
    return OpenTextIn(input, name, kMaxBoothBytes);
}

int OpenConfigInput(TextInFile& input, std::string_view dosName) {
    return OpenTextIn(input, dosName, kMaxConfigBytes);
}

bool OnlyBlanksLeft(const TextInFile& input) {
    return input.pos >= input.data.size() ||
           input.data.find_first_not_of(" \t\r\n", input.pos) == std::string::npos;
}

BulletinConfig ReadBulletinConfig(TextInFile& config) {
    BulletinConfig result;
    SkipLines(config, 3);
    result.dataPath = ReadWholeLine(config);
    SkipLines(config, 1);
    result.bbsName = ReadTextLine(config, kBbsNameLength);
    SkipLines(config, 2);
    result.boothCount = ReadInt16(config);
    return result;
}

std::string ReadBoothFileName(TextInFile& config, std::string_view dataPath) {
    const std::string line = ReadWholeLine(config);
    SkipLines(config, 1);  // the description
    // The "!" marks a mandatory booth; it is not part of the file name.
    const std::string entry = !line.empty() && line[0] == '!' ? line.substr(1) : line;
    if (!IsPlainFileName(entry)) return {};
    std::string name(dataPath);
    name += entry;
    name += kFormedExtension;
    return name;
}

BoothSummary ReadBoothSummary(TextInFile& booth) {
    BoothSummary summary;
    summary.BoothName = ReadWholeLine(booth);
    summary.Creator = ReadWholeLine(booth);
    summary.CreatedOn = ReadWholeLine(booth);
    SkipLines(booth, 2);
    summary.TotalVotes = ReadInt32(booth);
    SkipLines(booth, 1);
    summary.Question = ReadTextLine(booth, kQuestionLength);
    ReadInt16(booth);  // ChoiceCount: the choices are read to the end of the file instead
    return summary;
}

bool ReadNextChoice(TextInFile& booth, BulletinChoice& choice) {
    // Blank lines after the last choice are no choice of their own.
    if (OnlyBlanksLeft(booth)) return false;
    choice.Votes = ReadInt32(booth);
    choice.Text = ReadTextLine(booth, kChoiceTextLength);
    return true;
}

int ReadBulletinInputs(std::string_view configName, BulletinInputs& inputs,
                       std::string& currentFile) {
    inputs = BulletinInputs{};
    currentFile = OsPath(configName);
    TextInFile config;
    int err = OpenConfigInput(config, configName);
    if (err != 0) return err;
    // The data directory, and so the lock, is named by the configuration itself.
    const std::string dataPath = ReadBulletinConfig(config).dataPath;
    const DirectoryLock reading(dataPath, configName, LockUse::kRead);
    err = OpenConfigInput(config, configName);
    if (err != 0) return err;
    inputs.settings = ReadBulletinConfig(config);
    for (int k = 1; k <= inputs.settings.boothCount; ++k) {
        currentFile = config.osPath;
        BoothInput& booth = inputs.booths.emplace_back();
        const size_t entryStart = config.pos;
        booth.file = ReadBoothFileName(config, inputs.settings.dataPath);
        booth.entry = config.data.substr(entryStart, config.pos - entryStart);
        // Named as it is on disk, also when it is too large to be read.
        currentFile = OsPath(booth.file);
        booth.openError = OpenBoothInput(booth.text, booth.file);
        if (!booth.text.osPath.empty()) currentFile = booth.text.osPath;
    }
    currentFile = config.osPath;
    return 0;
}

}  // namespace ballotix
