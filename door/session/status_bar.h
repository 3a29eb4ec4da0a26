#pragma once
// The SysOp's status bar on rows 24 and 25 of the local screen: the caller, the speed, the
// level and the time of day, or the Alt-key help. Nothing of it reaches the caller.

#include <cstdint>
#include <string>

#include "base/clock.h"
#include "term/screen_model.h"
#include "term/terminal.h"

namespace ballotix {

// What the local status bar shows.
struct StatusInfo {
    std::string name;       // 45
    std::string levelText;  // 45
    int32_t speed = 0;
    uint16_t channel = 1;
    bool inChat = false;
    bool inShell = false;  // while the SysOp's shell is being run
};

void DrawStatusLine(Terminal& t, const StatusInfo& status);
void ShowAltKeyHelp(ScreenModel& s, Clock& clock);
void UpdateStatusClock(ScreenModel& s, Clock& clock);

}  // namespace ballotix
