#pragma once
// The setup utility's launches of the door.
#include <string>
#include <string_view>
#include <vector>

#include "setup/setup_context.h"

namespace ballotix {

// The text of a DOS error number in the launch's error window.
std::string DosErrorText(int dosError);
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

}  // namespace ballotix
