#pragma once
// The ports file: the serial ports' settings read at start-up.
#include <string_view>

#include "term/terminal.h"

namespace ballotix {

void ReadPortsFile(Terminal& t);
// The same for a ports file of another name (the fuzz target reads its own scratch file).
void ReadPortsFile(Terminal& t, std::string_view dosName);

}  // namespace ballotix
