#pragma once
// The setup utility's run and its screens: start, background, the menu and the picker of
// configuration files.
#include <string>
#include <string_view>
#include <vector>

#include "base/clock.h"
#include "door/records/config_file.h"
#include "setup/setup_context.h"

namespace ballotix {

void InitSetupContext(SetupContext& ctx, Clock& clock);

// The settings of a new file, and after a pick that found no configuration file.
DoorConfig SetupDefaults();

// The texts of the screens.
inline constexpr std::string_view kMenuTitle = "Ballotix Setup Utility v1.1";
inline constexpr std::string_view kMenuSubtitle = "for use with Ballotix v3.20 or higher";
std::vector<std::string> SetupMenuItems();

void DrawBackground(SetupContext& ctx);
enum class FileRowStyle { kPlain, kShaded };  // shaded: covers what a longer name left
void DrawConfigFileRow(SetupContext& ctx, FileRowStyle style);

void SetupMenu(SetupContext& ctx);
void SelectConfigFile(SetupContext& ctx);

// The whole run, from the command line's arguments (after the program name) to the exit
// code: 0 after Exit or Esc, 2 for an invalid BBS type, the run-time error of a failed file
// operation. The local console is restored before it returns.
int RunSetupToExit(SetupContext& ctx, const std::vector<std::string>& args);

}  // namespace ballotix
