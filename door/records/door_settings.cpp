#include "door/records/door_settings.h"

#include "base/text_helpers.h"

namespace ballotix {

namespace {

constexpr std::string_view kDoorSection = "DOOR";

std::string Where(const SettingsFile& file, const SettingValue& value) {
    return file.osPath + " line " + std::to_string(value.line);
}

}  // namespace

DoorSettingsRead DoorSettingsFrom(const SettingsFile& file) {
    DoorSettingsRead read;
    if (file.read == SettingsRead::kMissing) return read;
    if (file.read != SettingsRead::kRead) {
        // Half a file may say the opposite of what the SysOp meant: none of it is used.
        read.problems.push_back(file.problem + "; the door's defaults are used");
        return read;
    }
    for (const SettingValue& value : file.values) {
        if (UpperCase(value.section) != kDoorSection) continue;
        const std::string key = UpperCase(value.key);
        if (key == "SHELL") {
            if (const auto yesNo = ParseYesNo(value.value)) {
                read.settings.shell =
                    *yesNo == YesNo::kYes ? ShellSetting::kOn : ShellSetting::kOff;
            } else {
                read.problems.push_back(Where(file, value) +
                                        ": shell = " + StripControlChars(value.value) +
                                        " is neither yes nor no; shell = no is used");
            }
        } else {
            read.problems.push_back(Where(file, value) + ": [door] has no setting " + value.key +
                                    "; it is ignored");
        }
    }
    return read;
}

DoorSettingsRead LoadDoorSettings(std::string_view configDosName) {
    return DoorSettingsFrom(ReadSettingsFile(SettingsPathBeside(configDosName)));
}

}  // namespace ballotix
