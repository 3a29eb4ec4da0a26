#pragma once
// The keyboard of the local console: bytes from the SysOp's terminal decoded into PC keys,
// and the terminal's mouse reports switched on and off.
#include <cstdint>
#include <vector>

#include "term/local_keys.h"

namespace ballotix {

struct LocalConsole;

// Reads what the keyboard has sent (non-blocking) and puts the decoded keys in the queue:
// only as many bytes as the queue has room for, so nothing typed or pasted is lost; the
// rest waits in the kernel for the next call. A terminal that has gone away (hung up)
// leaves the console headless and lost.
void PumpLocalKeys(LocalConsole& c, LocalKeyQueue& keys, int64_t nowMs);
// The same, appending the decoded keys to a list of the program's own instead of the bounded
// keyboard buffer (a program whose fields take pasted text wants every key).
void ReadLocalKeys(LocalConsole& c, std::vector<uint16_t>& keys, int64_t nowMs);

// Asks the terminal to report mouse clicks, which the decoder then collects in its clicks,
// or to stop. Every restore of the terminal switches the reports off again (a child program
// started after SuspendLocalConsole gets a terminal without them). False headless.
enum class MouseMode { kOff, kReportClicks };
bool SetMouseReports(LocalConsole& c, MouseMode mode);

}  // namespace ballotix
