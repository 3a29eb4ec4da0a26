#pragma once
#include <string>
#include <string_view>

namespace ballotix {
struct DoorContext;

// 78 characters of code 196.
std::string LogRule();
// Appends one entry (cut to 80) to the log unless logging is off. When neither the configured
// log nor BALLOTIX.LOG can be written, ends the door with the run-time error of that write.
void WriteLog(DoorContext& ctx, std::string_view text);
// The same, giving the DOS error number of a failed write (0 on success) instead of ending
// the door: for the fatal-error report, which must reach the screen even when the log is
// what failed.
int TryWriteLog(DoorContext& ctx, std::string_view text);

}  // namespace ballotix
