#pragma once
// The door's switches and the caller record.
#include <cstdint>
#include <string>

namespace ballotix {

// The caller's encoding as the command line sets it: "/CP437", "/UTF8", or asked of the
// caller's terminal.
enum class LineEncodingSwitch { kAsk, kCp437, kUtf8 };

struct SessionOptions {
    // Paths and names of files, whole up to the system's limit.
    std::string configFile = "BALLOTIX.CFG";
    std::string menuName = "BXMENU";
    std::string dropPath;
    std::string altDropFile = "LASTUS00.DAT";
    int32_t presetLevel = 0;
    bool useInt14 = false;
    bool logEnabled = true;
    bool mandatoryAtStart = false;
    bool forceVote = false;
    bool testMode = false;
    bool quietStart = false;
    bool hideList = false;
    bool createOnly = false;
    bool deleteOnly = false;
    bool editOnly = false;
    bool resultsNeedVote = false;
    bool door32 = false;  // "/DOOR32": DOOR32.SYS and the connection it hands over
    int32_t node = 0;     // "/N": the node whose DORINFOn.DEF is read; 0 none given
    LineEncodingSwitch lineEncoding = LineEncodingSwitch::kAsk;
};

struct CallerInfo {
    std::string name;  // up to 255
    int32_t accessLevel = 0;
    int16_t timeLimit = 0;
    bool ansi = true;
    uint16_t channel = 1;
    int32_t connectSpeed = 0;
    bool local = false;
};

}  // namespace ballotix
