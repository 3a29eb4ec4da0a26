#pragma once
// The output channel: every byte the door shows goes to the local ANSI emulation (when
// LocalDisplay is on) and to the caller's port (unless LocalMode, while carrier is present).
#include <cstdint>
#include <string>
#include <string_view>

#include "term/terminal.h"

namespace ballotix {

void SendChar(Terminal& t, int16_t channel, uint8_t ch);
// A character that CP437 lacks: the local screen and a CP437 caller get standIn, a UTF-8
// caller the character itself.
void SendUnicodeChar(Terminal& t, int16_t channel, char32_t cp, uint8_t standIn);
void SendText(Terminal& t, int16_t channel, std::string_view text);
void SendLine(Terminal& t, int16_t channel, std::string_view text);
void ClearScreen(Terminal& t);

bool KeyWaiting(Terminal& t, int16_t channel);
// Takes one waiting key into ch and tells whether there was one; ch is left unchanged when
// there was none.
bool TakeKeyIfAny(Terminal& t, int16_t channel, uint8_t& ch);

bool CarrierPresent(Terminal& t, int16_t channel);
bool IsChannelOpen(const Terminal& t, int16_t channel);

// Writes first on the local screen only, then blanks up to width, then second.
void LocalWritePadded(Terminal& t, std::string_view first, std::string_view second, int width);

}  // namespace ballotix
