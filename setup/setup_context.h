#pragma once
// The setup utility's state and its screens: start, background, the menu, the picker of
// configuration files, the configuration form and the launches of the door.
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

void InitSetupContext(SetupContext& ctx, Clock& clock);

// The settings of a new file, and after a pick that found no configuration file.
DoorConfig SetupDefaults();

// The texts of the screens.
inline constexpr std::string_view kMenuTitle = "Ballotix Setup Utility v1.1";
inline constexpr std::string_view kMenuSubtitle = "for use with Ballotix v3.20 or higher";
std::vector<std::string> SetupMenuItems();
// The 27-character label of a BBS type (1..6); blanks for any other value.
std::string BbsTypeLabel(int bbsType);
// The text of a DOS error number in the launch's error window.
std::string DosErrorText(int dosError);

void DrawBackground(SetupContext& ctx);
enum class FileRowStyle { kPlain, kShaded };  // shaded: covers what a longer name left
void DrawConfigFileRow(SetupContext& ctx, FileRowStyle style);

void SetupMenu(SetupContext& ctx);
void SelectConfigFile(SetupContext& ctx);
void ConfigForm(SetupContext& ctx);
// switchText is "/C", "/D", "/E" or two blanks for a plain test.
void LaunchDoor(SetupContext& ctx, std::string_view switchText, std::string_view description);
// The door program LaunchDoor starts: the ballotix beside the running bxsetup, else the first
// executable ballotix in an absolute directory of the search path. Never the current
// directory's: a shared directory must not decide what runs (the configuration file names no
// door program). Empty when there is none.
std::string DoorProgramPath(const SetupContext& ctx);
// The arguments after the program name for a switch: "/C /T ", "/D /T ", "/E /T " or "/T ",
// then the configuration file name.
std::vector<std::string> DoorArguments(std::string_view switchText, const std::string& configFile);

// The whole run, from the command line's arguments (after the program name) to the exit
// code: 0 after Exit or Esc, 2 for an invalid BBS type, the run-time error of a failed file
// operation. The local console is restored before it returns.
int RunSetupToExit(SetupContext& ctx, const std::vector<std::string>& args);

}  // namespace ballotix
