#pragma once
// Keys and mouse clicks for the setup's screens, read through the terminal layer's keyboard
// queue and key decoder.
#include <cstdint>

#include "setup/text_window.h"
#include "term/key_decoder.h"
#include "term/terminal.h"

namespace ballotix {

constexpr uint16_t kKeyBackspace = 8;
constexpr uint16_t kKeyTab = 9;
constexpr uint16_t kKeyEnter = 13;
constexpr uint16_t kKeyEsc = 27;
constexpr uint16_t kKeyShiftTab = ExtendedKey(15);
constexpr uint16_t kKeyF1 = ExtendedKey(59);
constexpr uint16_t kKeyF10 = ExtendedKey(68);
constexpr uint16_t kKeyHome = ExtendedKey(71);
constexpr uint16_t kKeyUp = ExtendedKey(72);
constexpr uint16_t kKeyPgUp = ExtendedKey(73);
constexpr uint16_t kKeyLeft = ExtendedKey(75);
constexpr uint16_t kKeyRight = ExtendedKey(77);
constexpr uint16_t kKeyEnd = ExtendedKey(79);
constexpr uint16_t kKeyDown = ExtendedKey(80);
constexpr uint16_t kKeyPgDn = ExtendedKey(81);
constexpr uint16_t kKeyIns = ExtendedKey(82);
constexpr uint16_t kKeyDel = ExtendedKey(83);

inline bool IsPrintableKey(uint16_t key) {
    return key >= 32 && key <= 255 && key != 127;
}

enum class InputKind { kKey, kClick };
struct InputEvent {
    InputKind kind = InputKind::kKey;
    uint16_t key = 0;
    MouseClick click;
};

// Draws the screen, then waits for the next key or mouse click. A termination request or a
// hang-up of the terminal ends the program (ProgramHalt with kSignalExit).
constexpr int kSignalExit = 1;
InputEvent WaitInput(TextUi& ui);
// The next key; clicks in between are dropped.
uint16_t WaitKey(TextUi& ui);
// Drops keys and clicks that are waiting.
void DropPendingInput(TextUi& ui);
// What the program's terminal wait does: draws the screen, sleeps in poll() until the terminal
// has input or maxMs passed, and reads what it sent into typedKeys and the decoder's clicks.
void WaitForConsoleInput(TextUi& ui, int maxMs);

}  // namespace ballotix
