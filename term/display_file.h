#pragma once
// Display files supplied by the SysOp, shown byte for byte.
#include <initializer_list>
#include <string_view>

#include "term/terminal.h"

namespace ballotix {

// Whether the file stops every 20 lines with a question and at its end for a key.
enum class Paging { kNone, kPause };
void ShowDisplayFile(Terminal& t, std::string_view fileName, Paging paging);
// Shows the first of the names that exists, without paging; true when one was shown.
bool ShowFirstDisplayFile(Terminal& t, std::initializer_list<std::string_view> names);

}  // namespace ballotix
