#pragma once
// The setup utility's state, passed to each of its screens.
#include <string>
#include <string_view>
#include <vector>

#include "base/clock.h"
#include "door/records/config_file.h"
#include "setup/text_window.h"

namespace ballotix {

struct SetupContext {
    SetupContext() = default;
    SetupContext(const SetupContext&) = delete;
    SetupContext& operator=(const SetupContext&) = delete;

    TextUi ui;
    std::string configFile = "BALLOTIX.CFG";
    DoorConfig config;
    // Where the running bxsetup lies: the door beside it is the one started. Empty when unknown.
    std::string programDir;
    // The PATH the door is looked for in when none lies beside bxsetup.
    std::string searchPath;
    // The terminal reports mouse clicks; switched off while the door runs, on again after.
    bool mouseWanted = false;
};

}  // namespace ballotix
