#pragma once
#include <string>
#include <string_view>

namespace ballotix {
struct DoorContext;

// 78 characters of code 196.
std::string LogRule();
// Appends one entry (cut to 80) to the log unless logging is off.
void WriteLog(DoorContext& ctx, std::string_view text);

}  // namespace ballotix
