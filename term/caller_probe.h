#pragma once
// Finds out what the caller's terminal is, when the channel opens: whether it shows UTF-8 and
// how wide its window is, by cursor position reports.
#include <cstdint>

#include "term/terminal.h"

namespace ballotix {

// Sends a two-byte UTF-8 character between cursor reports (one column: a UTF-8 terminal; two:
// an 8-bit one), then asks where the cursor stops at the far right (the window's width), and
// erases what it drew. Waits for the answers at most kProbeWaitMs; without them the line
// stays CP437 and 80 columns wide. Answers that come later never become keys.
void ProbeCallerTerminal(Terminal& t, int16_t channel);

constexpr int kProbeWaitMs = 1000;

}  // namespace ballotix
