#pragma once
// The local ANSI emulation: every byte sent to the caller is fed here so that the local
// screen shows what the caller sees.
#include <cstdint>
#include <functional>
#include <string>

#include "term/local_keys.h"
#include "term/screen_model.h"

namespace ballotix {

struct AnsiEmulator {
    int state = 0;
    uint16_t params[11] = {};  // 1..10 used
    int index = 1;
    char quoteChar = 0;
    std::string quoted;
    bool reverse = false;
    int savedX = 0, savedY = 0;  // window-relative; 0 = nothing saved yet
    // Replaceable hooks.
    std::function<void(uint8_t ch)> controlWriter;                   // bytes 0..32
    std::function<void(const std::string& report)> statusReport;     // ESC [ 6 n answer
    std::function<void(const std::string& quoted)> keyRedefinition;  // ESC [ ... p
    std::function<void(int hz, int ms)> tone;                        // bell
    // After a text-mode switch cleared the screen: whoever owns the rows outside the window
    // draws them again. Empty by default.
    std::function<void()> modeSwitched;
};

// Installs the default hooks: the control writer renders bell, backspace and tab on the
// screen, the status report is typed into the local key queue, key redefinition does nothing,
// the tone increments bellCount (the local console turns that into a terminal bell).
void InitAnsiEmulator(AnsiEmulator& e, ScreenModel& screen, LocalKeyQueue& keys, int& bellCount);

void AnsiPutChar(AnsiEmulator& e, ScreenModel& screen, uint8_t ch);

}  // namespace ballotix
