#include "term/caller_probe.h"

#include <algorithm>
#include <string_view>

#include "term/output.h"

namespace ballotix {

namespace {

// From the first column: "é" in UTF-8, where is the cursor; far right, where is it; back to
// the first column and the row erased.
constexpr std::string_view kProbe = "\r\xC3\xA9\x1b[6n\x1b[999C\x1b[6n\r\x1b[K";
constexpr int kReportsAsked = 2;
constexpr int kUtf8Column = 2;  // the character took one column

}  // namespace

void ProbeCallerTerminal(Terminal& t, int16_t channel) {
    if (!IsChannelOpen(t, channel) || !CarrierPresent(t, channel)) return;
    const int port = channel - 1;
    CallerLine& line = t.callerLine;
    const int64_t start = t.clock->MonotonicMs();
    line.reportsOwed = kReportsAsked;
    line.collecting = true;
    line.reportCount = 0;
    CallerLinePutRaw(t, port, kProbe);
    line.column = 0;
    for (;;) {
        ReadCallerLine(t, port);
        if (line.reportCount >= kReportsAsked || !CarrierPresent(t, channel)) break;
        const int64_t waited = t.clock->MonotonicMs() - start;
        if (waited >= kProbeWaitMs) break;
        // A bounded wait on the line (the probe's bytes are written first).
        t.waitForInput(static_cast<int>(kProbeWaitMs - waited));
    }
    line.collecting = false;
    if (line.reportCount >= 1) {
        line.encoding =
            line.reports[0].column == kUtf8Column ? LineEncoding::kUtf8 : LineEncoding::kCp437;
    }
    if (line.reportCount >= 2) line.probedColumns = std::max(line.reports[1].column, 0);
    RefreshWindowColumns(t, port);
}

}  // namespace ballotix
