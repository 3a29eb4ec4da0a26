#include <string>
#include <vector>

#include "base/os_files.h"
#include "base/text_file.h"
#include "base/text_helpers.h"
#include "door/command_line.h"
#include "door/records/caller.h"

namespace ballotix {

namespace {

constexpr size_t kMaxArguments = 10;
// Names of files and directories are kept whole up to what the system opens.
constexpr size_t kMaxConfigFile = kMaxOsPath;
constexpr size_t kMaxMenuName = kMaxOsPath;
constexpr size_t kMaxDropPath = kMaxOsPath;
constexpr size_t kMaxAltDropFile = kMaxOsPath;

// A bare argument of more than two characters that is no switch names the configuration.
bool IsFileName(const std::string& arg) {
    return arg.size() > 2 && arg[0] != '/';
}

bool IsExactSwitch(const std::string& upper) {
    for (const char* name : {"/IM", "/L", "/M", "/MF", "/T", "/Q", "/LOFF", "/C", "/D", "/E", "/R",
                             "/DOOR32", "/UTF8", "/CP437"}) {
        if (upper == name) return true;
    }
    return false;
}

// A BBS names the configuration by its Linux path ("/srv/bbs/ballotix/NODE1.CFG"): an
// argument that begins with "/", is no exact switch and names an existing file is that file.
bool IsConfigurationPath(const std::string& arg, const std::string& upper) {
    return arg.size() > 2 && arg[0] == '/' && !IsExactSwitch(upper) && FileExists(arg);
}

// The drop path ends in a separator, so file names can be put after it: the one the path is
// written with, so that messages show a Linux path as the system writes it.
std::string WithSeparator(const std::string& path) {
    if (path.find('/') == std::string::npos) return AddBackslash(path);
    if (path.back() == '/' || path.back() == '\\') return path;
    return path + '/';
}

void ParseArgument(const std::string& arg, SessionOptions& options) {
    const std::string upper = UpperCase(arg);
    // "--help" and its kind are the program's own options, never a configuration file.
    if (arg.starts_with("--")) return;
    if (IsConfigurationPath(arg, upper)) {
        // A path keeps its case: Linux directories are not DOS ones.
        options.configFile = CutText(arg, kMaxConfigFile);
        return;
    }
    if (upper.starts_with("/A")) {
        options.presetLevel = DigitsToInt(std::string_view(arg).substr(2));
    } else if (upper == "/DOOR32") {
        options.door32 = true;
    } else if (upper == "/UTF8") {
        options.lineEncoding = LineEncodingSwitch::kUtf8;
    } else if (upper == "/CP437") {
        options.lineEncoding = LineEncodingSwitch::kCp437;
    } else if (upper == "/IM") {
        options.useInt14 = true;
    } else if (upper == "/L") {
        options.logEnabled = false;
    } else if (upper == "/M") {
        options.mandatoryAtStart = true;
    } else if (upper == "/MF") {
        options.mandatoryAtStart = true;
        options.forceVote = true;
    } else if (upper == "/T") {
        options.testMode = true;
    } else if (upper == "/Q") {
        options.quietStart = true;
    } else if (upper == "/LOFF") {
        options.hideList = true;
    } else if (upper == "/C") {
        options.createOnly = true;
    } else if (upper == "/D") {
        options.deleteOnly = true;
    } else if (upper == "/E") {
        options.editOnly = true;
    } else if (upper == "/R") {
        options.resultsNeedVote = true;
    } else if (IsFileName(arg)) {
        options.configFile = CutText(upper, kMaxConfigFile);
    } else if (arg.size() >= 2) {
        // What is left is told apart by its second character alone.
        const std::string rest = arg.substr(2);
        switch (upper[1]) {
            case 'S':
                options.menuName = CutText(rest, kMaxMenuName);
                break;
            case 'P':
                options.dropPath = CutText(WithSeparator(rest), kMaxDropPath);
                break;
            case 'O':
                options.altDropFile = CutText(rest, kMaxAltDropFile);
                break;
            case 'N':
                options.node = DigitsToInt(rest);
                break;
            default:
                break;  // an unknown switch is ignored
        }
    }
}

}  // namespace

void ParseCommandLine(const std::vector<std::string>& args, SessionOptions& options) {
    for (size_t i = 0; i < kMaxArguments && i < args.size(); ++i) {
        ParseArgument(args[i], options);
    }
}

}  // namespace ballotix
