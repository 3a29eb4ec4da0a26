#pragma once
// The configuration file (default BALLOTIX.CFG) with its booth list.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/os_files.h"
#include "base/text_file.h"

namespace ballotix {

constexpr int kMaxBooths = 100;

struct BoothEntry {
    std::string fileName;     // up to 9: up to 8 characters, "!" in front when mandatory
    std::string description;  // up to 60
    bool operator==(const BoothEntry&) const = default;
};

struct DoorConfig {
    uint8_t bbsType = 0;  // 1..6
    uint8_t comPort = 1;
    int32_t sysopLevel = 0;
    std::string dataPath;   // a path, whole; ends in "\" unless empty
    std::string logFile;    // a path, whole; empty = BALLOTIX.LOG
    std::string bbsName;    // up to 80
    std::string sysopName;  // up to 35
    int32_t reserved = 0;
    int16_t boothCount = 0;
    std::array<BoothEntry, kMaxBooths + 1> booths{};  // 1..boothCount
    bool mandatoryListed = false;
    bool operator==(const DoorConfig&) const = default;
};

// The largest configuration: nine lines of settings (the BBS name, 80 characters, the widest
// but for the two paths, which are used whole), kMaxBooths entries of a 9-character name and
// a 60-character description, and the 20-line comment block of 47 characters, after the data
// or, in a file edited by hand, before it as well. A larger file is damaged.
constexpr size_t kMaxConfigFileBytes = TextLinesBound(7, 80) + TextLinesBound(2, kMaxOsPath) +
                                       kMaxBooths * (TextLinesBound(1, 9) + TextLinesBound(1, 60)) +
                                       TextLinesBound(40, 47) + kFileTailSlack;

// Read and write a configuration file; they raise RunError, and LoadConfigFile reports what
// the door aborts on through its result.
enum class ConfigProblem { kNone, kInvalidBbsType, kTooManyBooths };
ConfigProblem LoadConfigFile(std::string_view dosName, DoorConfig& config);
void SaveConfigFile(std::string_view dosName, const DoorConfig& config);
// The text SaveConfigFile writes, for a commit of several files at once.
struct TextOutFile;
void WriteConfigFile(TextOutFile& file, const DoorConfig& config);
// As LoadConfigFile, also giving the message the door stops with for the problem found
// (empty for kNone), so the setup utility can stop with the same words.
ConfigProblem LoadConfigFile(std::string_view dosName, DoorConfig& config, std::string& message);
// As that, for a program that goes on when the file cannot be read: the run-time error number
// LoadConfigFile would raise (2, 5, ... when it cannot be opened, 106 for a bad number) comes
// back instead, config unchanged; 0 when it was read, with problem and message as above.
int TryLoadConfigFile(std::string_view dosName, DoorConfig& config, std::string& message,
                      ConfigProblem& problem);

std::string BoothFileName(const BoothEntry& entry);
// True when a booth list entry names a file of the data directory: no path separator ("\" or
// "/"), drive colon or "..". A hand-edited entry such as "..\O\E" would otherwise read and
// write files outside it; such an entry is a missing booth.
bool IsPlainBoothName(std::string_view fileName);

}  // namespace ballotix
