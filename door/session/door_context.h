#pragma once
// Everything one run of the door holds, so tests can run many whole sessions in one process.
// The session's owner: the commands that need the whole session take it; screens and prompts
// take the caller handle (term/caller_io.h) and the parts they read or change.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "base/halt.h"
#include "door/records/booth_file.h"
#include "door/records/caller.h"
#include "door/records/config_file.h"
#include "door/records/door32_file.h"
#include "door/records/door_settings.h"
#include "door/records/level_file.h"
#include "door/records/voter_file.h"
#include "door/session/status_bar.h"
#include "door/session/voting_state.h"
#include "term/terminal.h"

namespace ballotix {

struct DoorContext {
    DoorContext() = default;
    DoorContext(const DoorContext&) = delete;
    DoorContext& operator=(const DoorContext&) = delete;

    SessionOptions options;
    DoorConfig config;
    CommandLevels levels;
    CallerInfo caller;
    VotingState voting;  // the current booth, its voters, the caller's vote
    Terminal term;
    StatusInfo status;

    bool ExpertMode = false;
    bool EditorMode = false;
    int16_t minutesLeft = 0;  // as the watchdog computed it last
    bool portOpen = false;    // start-up opened the port
    bool infoScreenShown = false;
    // What DOOR32.SYS said about the caller's connection ("/DOOR32" only).
    Door32Drop door32Drop;
    // BALLOTIX.INI's [door] section, read at start-up.
    DoorSettings settings;

    // Where failures go too when the door has no console of its own (started by a BBS with no
    // terminal, or with standard error on the caller's line): the system log. main() installs
    // it; empty: nowhere (tests install their own).
    std::function<void(std::string_view text)> systemLog;
    // The run-time error that ends the program, with its file and reason where known (number
    // 0 until one is raised): RunToExit keeps it for the exit procedure's report.
    RunError runError{0, {}, 0};

    // The exit procedure, run by RunDoorToExit at every end with the run-time error number
    // (0 when the program ends without one). Start-up installs FatalErrorReport.
    std::function<void(int runErrorNumber)> exitProcedure;
};

// Sets up the terminal layer on the clock and the door's defaults.
void InitDoorContext(DoorContext& ctx, Clock& clock);
// The door's defaults alone: channel 1, local mode off, local display and ANSI on, default
// switches, no caller yet (no name, level 0, no time), no port opened.
void SetSessionDefaults(DoorContext& ctx);

}  // namespace ballotix
