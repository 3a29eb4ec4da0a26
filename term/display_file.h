#pragma once
// Display files supplied by the SysOp, shown byte for byte.
#include <string_view>

#include "term/terminal.h"

namespace ballotix {

void ShowDisplayFile(Terminal& t, std::string_view fileName, bool pause);

}  // namespace ballotix
