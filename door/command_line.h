#pragma once
// The door's command line.
#include <string>
#include <vector>

#include "door/records/caller.h"

namespace ballotix {

// The switches of the command line (arguments after the program name).
void ParseCommandLine(const std::vector<std::string>& args, SessionOptions& options);

}  // namespace ballotix
