// The output channel: each byte to the local emulation and to the caller's port, and the key
// primitives the key-wait loop reads through.
#include "term/output.h"

namespace ballotix {

namespace {

constexpr size_t kMaxLine = 255;

}  // namespace

void SendChar(Terminal& t, int16_t channel, uint8_t ch) {
    if (t.LocalDisplay) AnsiPutChar(t.ansi, t.screen, ch);
    // The byte goes into the driver's ring; the ring reaches the line when it fills up or at
    // the next wait, never one system call per byte.
    if (!t.LocalMode && CarrierPresent(t, channel)) CallerLinePut(t, channel - 1, ch);
}

void SendUnicodeChar(Terminal& t, int16_t channel, char32_t cp, uint8_t standIn) {
    if (t.LocalDisplay) AnsiPutChar(t.ansi, t.screen, standIn);
    if (!t.LocalMode && CarrierPresent(t, channel)) {
        CallerLinePutUnicode(t, channel - 1, cp, standIn);
    }
}

void SendText(Terminal& t, int16_t channel, std::string_view text) {
    for (const char c : text) SendChar(t, channel, static_cast<uint8_t>(c));
}

void SendLine(Terminal& t, int16_t channel, std::string_view text) {
    std::string line(text);
    line += "\r\n";
    // A line of 254 or 255 characters loses part or all of its line end, as it always has.
    if (line.size() > kMaxLine) line.resize(kMaxLine);
    SendText(t, channel, line);
    if (t.hooks.statusKeyCheck) t.hooks.statusKeyCheck();
}

void ClearScreen(Terminal& t) {
    const int16_t channel = t.CurrentChannel;
    if (!t.LocalMode) {
        SendText(t, channel, "\f");
        // Terminals of today take the form feed for a line feed; an ANSI caller's screen is
        // cleared for them too. After the form feed, so that nothing moves the cursor again.
        if (t.AnsiEnabled && CarrierPresent(t, channel)) {
            for (const char c : std::string_view("\x1b[2J\x1b[H")) {
                CallerLinePut(t, channel - 1, static_cast<uint8_t>(c));
            }
        }
    }
    if (t.LocalDisplay) ClearWindow(t.screen);
}

bool KeyWaiting(Terminal& t, int16_t channel) {
    if (t.LocalMode) return LocalKeyWaiting(t.localKeys);
    if (t.LocalDisplay && LocalKeyWaiting(t.localKeys)) return true;
    if (!IsValidChannel(channel)) return false;
    // The window may have been resized since the last key.
    RefreshWindowColumns(t, channel - 1);
    return CallerLineKeyReady(t, channel - 1);
}

bool TakeKeyIfAny(Terminal& t, int16_t channel, uint8_t& ch) {
    bool taken = false;
    if (!t.LocalMode && CarrierPresent(t, channel) && CallerLineKeyReady(t, channel - 1)) {
        ch = CallerLineTakeKey(t);
        taken = true;
    }
    // A local key read in the same call wins over the port byte.
    if ((t.LocalMode || t.LocalDisplay) && LocalKeyWaiting(t.localKeys)) {
        ch = ReadLocalKey(t.localKeys);
        taken = true;
    }
    return taken;
}

bool CarrierPresent(Terminal& t, int16_t channel) {
    if (t.LocalMode) return true;
    if (!IsValidChannel(channel)) return false;
    return PortCarrier(t.ports, channel - 1);
}

bool IsChannelOpen(const Terminal& t, int16_t channel) {
    return IsValidChannel(channel) && t.channelOpen[channel];
}

void LocalWritePadded(Terminal& t, std::string_view first, std::string_view second, int width) {
    ConsoleWriteText(t.screen, std::string(first));
    for (int column = static_cast<int>(first.size()); column < width; ++column) {
        ConsoleWrite(t.screen, ' ');
    }
    ConsoleWriteText(t.screen, std::string(second));
}

}  // namespace ballotix
