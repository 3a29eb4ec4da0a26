#pragma once
// BALLOTIX.INI: the settings of our own that the system's fixed file formats cannot hold, read
// with inih. Each program knows its own sections and keys; this reader only hands over what the
// file says, with the line every value stands on, so a bad one can be named.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ballotix {

// The name of the settings file, looked up beside the configuration file.
inline constexpr std::string_view kSettingsFileName = "BALLOTIX.INI";

struct SettingValue {
    std::string section;  // as written, e.g. "link 21:1/100"
    std::string key;
    std::string value;
    int line = 0;
};

enum class SettingsRead {
    kRead,
    kMissing,     // no such file: every setting keeps its default
    kUnreadable,  // there, but not a readable regular file (reason in `problem`)
    kMalformed,   // read, but a line is not "key = value" or "[section]" (line in `problem`)
};

struct SettingsFile {
    std::string osPath;  // the file as found (or as looked for)
    SettingsRead read = SettingsRead::kMissing;
    std::vector<SettingValue> values;
    std::string problem;  // kUnreadable and kMalformed: "BALLOTIX.INI line 3: ..." and the like
    int problemLine = 0;  // kMalformed: the first bad line
};

// The settings file's operating-system path beside the configuration file (a DOS name, found
// without regard to case as every file is).
std::string SettingsPathBeside(std::string_view configDosName);
// Reads the file whole. Values of every line that parsed are kept even when another did not.
SettingsFile ReadSettingsFile(const std::string& osPath);

// The values for "yes" and "no" (any case); nothing for anything else.
enum class YesNo { kNo, kYes };
std::optional<YesNo> ParseYesNo(std::string_view value);

}  // namespace ballotix
