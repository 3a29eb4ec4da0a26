#include "setup/ui_input.h"

#include <poll.h>

#include <algorithm>
#include <vector>

#include "base/halt.h"
#include "term/local_console.h"
#include "term/local_keys.h"

namespace ballotix {

namespace {

constexpr int kMaxWaitMs = 1000;
constexpr size_t kMaxTypedKeys = 4096;  // beyond this a flood of input is dropped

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
        std::vector<MouseClick>& clicks = t.console.decoder.clicks;
        if (!clicks.empty()) {
            const MouseClick click = clicks.front();
            clicks.erase(clicks.begin());
            return InputEvent{InputKind::kClick, 0, click};
        }
        if (LocalKeyWaiting(t.localKeys)) {
            return InputEvent{InputKind::kKey, ReadKeyWord(t.localKeys), {}};
        }
        if (!ui.typedKeys.empty()) {
            const uint16_t key = ui.typedKeys.front();
            ui.typedKeys.pop_front();
            return InputEvent{InputKind::kKey, key, {}};
        }
        t.waitForInput(kMaxWaitMs);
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
