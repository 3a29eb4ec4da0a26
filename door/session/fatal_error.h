#pragma once
#include <string>
#include <string_view>

namespace ballotix {
struct DoorContext;

// Whether a failure text still has to be put on the local screen.
enum class FailureShown { kNotYet, kOnScreenAlready };

// A text that says why the door ends early, for the SysOp: on the local screen (unless it is
// there already), on standard error while headless, and in the system log when the door has
// no console of its own, tagged with the node (the drop path, else the current directory).
// The door's log is the caller's business: its entries differ from these texts.
void ReportFailure(DoorContext& ctx, std::string_view text, FailureShown shown);
// The system log's entry alone, when the door has no console of its own.
void SystemLogFailure(DoorContext& ctx, std::string_view text);

[[noreturn]] void AbortSession(DoorContext& ctx, std::string_view message, int exitCode);
// The exit procedure: closes the port without dropping DTR; with a run-time error number it
// logs it and shows the report on the local screen, with a line naming the file and the
// system's reason when ctx.runError knows them.
void FatalErrorReport(DoorContext& ctx, int runErrorNumber);
// The error table's text; for a number the table lacks, the system's text of the errno when
// one is known ("No space left on device"), else "Disk write error" for 101 and
// "Unknown error" for the rest.
std::string RunErrorText(int number, int osError = 0);

}  // namespace ballotix
