#pragma once
// The door's own settings in BALLOTIX.INI: the [door] section. Other sections belong to other
// programs and are passed over.
#include <string>
#include <string_view>
#include <vector>

#include "base/settings_file.h"

namespace ballotix {

// Whether the SysOp's Alt-J may start a shell in a session that a BBS started.
enum class ShellSetting { kOff, kOn };

struct DoorSettings {
    ShellSetting shell = ShellSetting::kOff;
};

struct DoorSettingsRead {
    DoorSettings settings;
    // What the SysOp should mend, each naming the file and line; the defaults stand for them.
    std::vector<std::string> problems;
};

// The door's settings out of a read settings file. An unknown key or bad value in [door] is
// a problem and keeps its default; a file that could not be read or parsed keeps all defaults.
DoorSettingsRead DoorSettingsFrom(const SettingsFile& file);
// Reads BALLOTIX.INI beside the configuration file.
DoorSettingsRead LoadDoorSettings(std::string_view configDosName);

}  // namespace ballotix
