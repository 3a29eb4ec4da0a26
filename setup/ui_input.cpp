#include "setup/ui_input.h"

#include "base/halt.h"
#include "term/local_console.h"
#include "term/local_keys.h"

namespace ballotix {

namespace {

constexpr int kMaxWaitMs = 1000;

uint16_t ReadKeyWord(LocalKeyQueue& keys) {
    const uint8_t ch = ReadLocalKey(keys);
    if (ch != 0) return ch;
    return ExtendedKey(LocalKeyWaiting(keys) ? ReadLocalKey(keys) : 0);
}

}  // namespace

InputEvent WaitInput(Terminal& t) {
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
        t.WaitForInput(kMaxWaitMs);
    }
}

uint16_t WaitKey(Terminal& t) {
    for (;;) {
        const InputEvent event = WaitInput(t);
        if (event.kind == InputKind::kKey) return event.key;
    }
}

void DropPendingInput(Terminal& t) {
    while (LocalKeyWaiting(t.localKeys)) ReadLocalKey(t.localKeys);
    t.console.decoder.clicks.clear();
}

}  // namespace ballotix
