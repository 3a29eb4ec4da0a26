// The configuration file: settings on lines 1 to 9, the booth list, the comment block.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/halt.h"
#include "base/text_file.h"
#include "base/text_helpers.h"
#include "door/records/config_file.h"

namespace ballotix {

namespace {

constexpr size_t kShortLineLength = 10;  // lines 1, 2, 8 and the comment lines
constexpr size_t kBbsNameLength = 80;
constexpr size_t kSysopNameLength = 35;
constexpr size_t kBoothFileLength = 9;
constexpr size_t kBoothDescriptionLength = 60;
constexpr int kBadNumberError = 106;

// Written after the data, so a person editing the file sees what each line means.
constexpr std::array<std::string_view, 20> kCommentBlock = {
    ".---------------------------------------------.",
    "| *Ballotix* Version 3.50 Configuration File  |",
    "|------------* Config File Format *-----------|",
    "|-----* You can also use BXSETUP to edit *----|",
    "| Line 1: BBS Type (1 = Fido/Opus 1.0x,       |",
    "| 2 = RBBS/QuickBBS and compats., 3 = WildCat |",
    "| 4 = Opus 1.1x, 5 = WWIV, 6 = DOOR.SYS/PCB)  |",
    "| Line 2: Com Port (USED FOR BBS Type 1 ONLY!)|",
    "| Line 3: SysOp Access Level                  |",
    "| Line 4: BX Data File Path (blank = current) |",
    "| Line 5: Log File Pathname (full filename)   |",
    "| Line 6: Name of BBS                         |",
    "| Line 7: Name of System Operator             |",
    "| Line 8: Reserved                            |",
    "| Line 9: Number of voting booths available   |",
    "| Lines 10-XX (Where XX is the number of      |",
    "|              availble voting booths):       |",
    "| Line X:   Voting Booth #X FILENAME          |",
    "| Line X+1: Voting Booth #X Description       |",
    "._____________________________________________.",
};

bool IsCommentLine(std::string_view line) {
    return line.empty() || line[0] == '.' || line[0] == '|';
}

// The number formed by the digits of a short line. At most ten characters are looked at, so
// the value fits 64 bits; it is not wrapped into a smaller type, where "65537" would pass as
// BBS type 1.
int64_t DigitValue(std::string_view text) {
    int64_t value = 0;
    for (char c : text) {
        if (c >= '0' && c <= '9') value = value * 10 + (c - '0');
    }
    return value;
}

int64_t Clamp(int64_t value, int64_t low, int64_t high) {
    return value < low ? low : (value > high ? high : value);
}

// The comment block may stand before line 1 in a file that a person edited. Returns the text
// of line 1 as read (cut to ten characters), empty when the file holds nothing else.
std::string SkipCommentBlock(TextInFile& file) {
    while (!AtEof(file)) {
        std::string line = ReadTextLine(file, kShortLineLength);
        if (!IsCommentLine(line)) return line;
    }
    return {};
}

// The reading of an opened file. A number that does not read sets error to 106 and stops
// the reading; config is then left as it was.
ConfigProblem ReadConfig(TextInFile& file, std::string_view dosName, DoorConfig& config,
                         std::string& message, int& error) {
    message.clear();
    error = 0;
    auto number = [&](int32_t low, int32_t high) -> std::optional<int32_t> {
        const auto value = TryReadNumber(file, low, high);
        if (!value) error = kBadNumberError;
        return value;
    };

    // Filled aside, so a read that fails half way leaves the caller's configuration whole.
    DoorConfig fresh;
    const int64_t bbsType = DigitValue(SkipCommentBlock(file));
    const std::string comPortLine = ReadTextLine(file, kShortLineLength);
    fresh.comPort = comPortLine.empty()
                        ? uint8_t{1}
                        : static_cast<uint8_t>(Clamp(DigitValue(comPortLine), 0, UINT8_MAX));
    const auto sysopLevel = number(INT32_MIN, INT32_MAX);
    if (!sysopLevel) return ConfigProblem::kNone;
    fresh.sysopLevel = *sysopLevel;
    // Paths are used whole, however deep the board is installed.
    fresh.dataPath = AddBackslash(ReadTextLine(file, kMaxOsPath));
    fresh.logFile = ReadTextLine(file, kMaxOsPath);
    if (bbsType < 1 || bbsType > 6) {
        fresh.bbsType = static_cast<uint8_t>(Clamp(bbsType, 0, UINT8_MAX));
        config = fresh;
        message = "Invalid BBS program type: #" + std::to_string(bbsType);
        return ConfigProblem::kInvalidBbsType;
    }
    fresh.bbsType = static_cast<uint8_t>(bbsType);

    fresh.bbsName = ReadTextLine(file, kBbsNameLength);
    fresh.sysopName = ReadTextLine(file, kSysopNameLength);
    // Unused by the door but written back; a value beyond 32 bits is kept at the largest
    // one rather than wrapped into a negative number that would not read back.
    fresh.reserved =
        static_cast<int32_t>(Clamp(DigitValue(ReadTextLine(file, kShortLineLength)), 0, INT32_MAX));
    const auto count = number(INT16_MIN, INT16_MAX);
    if (!count) return ConfigProblem::kNone;
    if (*count > kMaxBooths) {
        config = fresh;
        message = "Too many booths in " + std::string(dosName) + ", aborting Ballotix.";
        return ConfigProblem::kTooManyBooths;
    }
    // A negative count lists no booths; nothing after line 9 is taken for an entry.
    fresh.boothCount = static_cast<int16_t>(*count < 0 ? 0 : *count);
    for (int i = 1; i <= fresh.boothCount; ++i) {
        BoothEntry& entry = fresh.booths[i];
        entry.fileName = ReadTextLine(file, kBoothFileLength);
        entry.description = ReadTextLine(file, kBoothDescriptionLength);
        if (!entry.fileName.empty() && entry.fileName[0] == '!') fresh.mandatoryListed = true;
    }
    config = std::move(fresh);
    return ConfigProblem::kNone;
}

}  // namespace

ConfigProblem LoadConfigFile(std::string_view dosName, DoorConfig& config, std::string& message) {
    TextInFile file;
    OpenTextInOrFail(file, dosName, kMaxConfigFileBytes);
    int error = 0;
    const ConfigProblem problem = ReadConfig(file, dosName, config, message, error);
    if (error != 0) RaiseRunError(error, file.osPath, 0);
    return problem;
}

ConfigProblem LoadConfigFile(std::string_view dosName, DoorConfig& config) {
    std::string message;
    return LoadConfigFile(dosName, config, message);
}

int TryLoadConfigFile(std::string_view dosName, DoorConfig& config, std::string& message,
                      ConfigProblem& problem) {
    message.clear();
    problem = ConfigProblem::kNone;
    TextInFile file;
    if (const int error = OpenTextIn(file, dosName, kMaxConfigFileBytes)) return error;
    int error = 0;
    problem = ReadConfig(file, dosName, config, message, error);
    return error;
}

void WriteConfigFile(TextOutFile& file, const DoorConfig& config) {
    WriteTextLine(file, IntToStr(config.bbsType));
    WriteTextLine(file, IntToStr(config.comPort));
    WriteTextLine(file, IntToStr(config.sysopLevel));
    WriteTextLine(file, config.dataPath);
    WriteTextLine(file, config.logFile);
    WriteTextLine(file, config.bbsName);
    WriteTextLine(file, config.sysopName);
    WriteTextLine(file, IntToStr(config.reserved));
    // The list written is the list that will be read back: never more than the table holds.
    const int count = static_cast<int>(Clamp(config.boothCount, 0, kMaxBooths));
    WriteTextLine(file, IntToStr(count));
    for (int i = 1; i <= count; ++i) {
        WriteTextLine(file, config.booths[i].fileName);
        WriteTextLine(file, config.booths[i].description);
    }
    WriteTextLine(file, "");
    for (std::string_view line : kCommentBlock) WriteTextLine(file, line);
    WriteTextLine(file, "");
}

void SaveConfigFile(std::string_view dosName, const DoorConfig& config) {
    TextOutFile file{std::string(dosName), {}};
    WriteConfigFile(file, config);
    CommitTextFile(file);
}

bool IsPlainBoothName(std::string_view fileName) {
    if (!fileName.empty() && fileName[0] == '!') fileName.remove_prefix(1);
    return IsPlainFileName(fileName);
}

std::string BoothFileName(const BoothEntry& entry) {
    std::string_view name = entry.fileName;
    if (!name.empty() && name[0] == '!') name.remove_prefix(1);
    return CutText(name, kBoothFileLength);
}

}  // namespace ballotix
