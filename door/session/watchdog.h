#pragma once
#include <cstdint>

#include "term/terminal.h"

namespace ballotix {
struct CallerInfo;
struct DoorContext;

void SessionWatchdog(DoorContext& ctx, int16_t channel);
// Milliseconds until the watchdog or the status clock next has work: the time limit, the
// inactivity limit or, when a local console shows the status clock, the next minute of the
// time of day, whichever comes first (0: now).
int64_t WatchdogMsUntilDue(Terminal& t, const CallerInfo& caller);

}  // namespace ballotix
