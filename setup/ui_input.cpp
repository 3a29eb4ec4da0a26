#include "setup/ui_input.h"

#include <poll.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/halt.h"
#include "base/process_signals.h"
#include "term/local_console.h"
#include "term/local_keys.h"

namespace ballotix {

namespace {

constexpr int kMaxWaitMs = 1000;
constexpr size_t kMaxTypedKeys = 4096;  // beyond this a flood of input is dropped
constexpr uint16_t kKeyRedraw = 12;     // Ctrl-L

// The words of text in lines of at most width characters (a longer word is cut).
std::vector<std::string> WrapWords(const std::string& text, int width) {
    std::vector<std::string> lines;
    std::string line;
    size_t at = 0;
    while (at < text.size()) {
        const size_t blank = text.find(' ', at);
        const size_t end = blank == std::string::npos ? text.size() : blank;
        const std::string word = text.substr(at, end - at).substr(0, static_cast<size_t>(width));
        at = end + 1;
        if (!line.empty() && static_cast<int>(line.size() + 1 + word.size()) > width) {
            lines.push_back(line);
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

std::vector<std::string> TooSmallNotice(int columns, int rows) {
    return WrapWords("The terminal is " + std::to_string(columns) + " columns by " +
                         std::to_string(rows) + " rows; bxsetup needs at least " +
                         std::to_string(kScreenColumns) + " by " + std::to_string(kScreenRows) +
                         ". Make the window larger to go on.",
                     std::max(columns, 1));
}

// After the terminal changed its size: while it is smaller than the screen, a notice stands in
// the screen's place and keys typed meanwhile are dropped, as nothing they would act on can
// be seen; then the whole screen is drawn again.
void WaitUntilLargeEnough(TextUi& ui) {
    Terminal& t = ui.term;
    int columns = 0, rows = 0;
    int shownColumns = 0, shownRows = 0;
    while (LocalConsoleSize(t.console, columns, rows) &&
           (columns < kScreenColumns || rows < kScreenRows)) {
        if (TerminationRequested() || HangupSignalled()) Halt(kSignalExit);
        if (columns != shownColumns || rows != shownRows) {
            ShowLocalNotice(t.console, TooSmallNotice(columns, rows));
            shownColumns = columns;
            shownRows = rows;
        }
        // A resize ends the wait at once; the time limit only bounds a missed one.
        pollfd p{t.console.fd, POLLIN, 0};
        poll(&p, 1, kMaxWaitMs);
        std::vector<uint16_t> dropped;
        ReadLocalKeys(t.console, dropped, t.clock->MonotonicMs());
        TakeResizeSignal();
    }
    RedrawLocalConsole(t.console);
}

uint16_t ReadKeyWord(LocalKeyQueue& keys) {
    const uint8_t ch = ReadLocalKey(keys);
    if (ch != 0) return ch;
    return ExtendedKey(LocalKeyWaiting(keys) ? ReadLocalKey(keys) : 0);
}

}  // namespace

InputEvent WaitInput(TextUi& ui) {
    Terminal& t = ui.term;
    for (;;) {
        if (TerminationRequested() || HangupSignalled()) Halt(kSignalExit);
        if (TakeResizeSignal()) WaitUntilLargeEnough(ui);
        std::vector<MouseClick>& clicks = t.console.decoder.clicks;
        if (!clicks.empty()) {
            const MouseClick click = clicks.front();
            clicks.erase(clicks.begin());
            return InputEvent{InputKind::kClick, 0, click};
        }
        uint16_t key = 0;
        if (LocalKeyWaiting(t.localKeys)) {
            key = ReadKeyWord(t.localKeys);
        } else if (!ui.typedKeys.empty()) {
            key = ui.typedKeys.front();
            ui.typedKeys.pop_front();
        } else {
            t.waitForInput(kMaxWaitMs);
            continue;
        }
        // Whatever messed up the terminal, Ctrl-L draws the screen whole again.
        if (key == kKeyRedraw) {
            RedrawLocalConsole(t.console);
            continue;
        }
        return InputEvent{InputKind::kKey, key, {}};
    }
}

uint16_t WaitKey(TextUi& ui) {
    for (;;) {
        const InputEvent event = WaitInput(ui);
        if (event.kind == InputKind::kKey) return event.key;
    }
}

void DropPendingInput(TextUi& ui) {
    while (LocalKeyWaiting(ui.term.localKeys)) ReadLocalKey(ui.term.localKeys);
    ui.typedKeys.clear();
    ui.term.console.decoder.clicks.clear();
}

void WaitForConsoleInput(TextUi& ui, int maxMs) {
    Terminal& t = ui.term;
    FlushOutput(t);
    int timeout = std::max(maxMs, 0);
    // A lone ESC becomes the Esc key only once the decoder has waited for what might follow.
    if (DecoderHasPending(t.console.decoder)) timeout = std::min(timeout, kLoneEscMs);
    pollfd p{t.console.fd, POLLIN, 0};
    poll(&p, LocalConsoleActive(t.console) ? 1 : 0, timeout);
    std::vector<uint16_t> keys;
    ReadLocalKeys(t.console, keys, t.clock->MonotonicMs());
    for (uint16_t key : keys) {
        if (ui.typedKeys.size() < kMaxTypedKeys) ui.typedKeys.push_back(key);
    }
}

}  // namespace ballotix
