#pragma once
#include <string>
#include <string_view>

namespace ballotix {
struct DoorContext;

[[noreturn]] void AbortSession(DoorContext& ctx, std::string_view message, int exitCode);
// The exit procedure: closes the port without dropping DTR; with a run-time error number it
// logs it and shows the report on the local screen.
void FatalErrorReport(DoorContext& ctx, int runErrorNumber);
std::string RunErrorText(int number);

}  // namespace ballotix
