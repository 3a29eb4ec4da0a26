#pragma once
// Turns the bytes a local terminal sends (xterm, the Linux console) into PC keys: plain bytes
// are keys; escape sequences become extended keys (0 + scan code) as in DESIGN; a lone ESC
// with nothing after it within kLoneEscMs is the Esc key (27).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/utf8.h"

namespace ballotix {

constexpr int kLoneEscMs = 40;

// Key words: the character in the low byte, for an extended key 0 and the scan code in the
// high byte.
constexpr uint16_t ExtendedKey(uint8_t scan) {
    return static_cast<uint16_t>(scan << 8);
}

// A press of the left mouse button at a screen cell (1-based), as a terminal reports it once
// mouse reports are switched on.
struct MouseClick {
    int x = 0;
    int y = 0;
    bool operator==(const MouseClick&) const = default;
};
constexpr size_t kMaxPendingClicks = 16;

struct KeyDecoder {
    std::string pending;         // an unfinished escape sequence
    Utf8Decoder character;       // an unfinished UTF-8 character
    int64_t pendingSinceMs = 0;  // when the unfinished sequence or character began
    bool overlong = false;       // the pending sequence outgrew any key; dropped at its end
    // The terminal sends UTF-8: characters are turned into their code page 437 bytes and
    // characters without one are dropped. Off: bytes above 127 are keys as they come.
    bool utf8 = false;
    // The program asked the terminal for mouse reports (SGR form ESC [ < b ; x ; y M, and the
    // older ESC [ M b x y). Presses of the left button land in clicks; other reports are
    // dropped. Off, those sequences are no keys and are dropped as before.
    bool mouseReports = false;
    std::vector<MouseClick> clicks;  // oldest first, at most kMaxPendingClicks
};

// Key words: character in the low byte, scan code in the high byte (0 for plain bytes).
// Two bytes become the PC's keys rather than themselves: DEL (127), which the Backspace key
// of a Linux terminal sends, is Backspace (8); NUL is the PC's Ctrl-@ (0 + scan 3).
void DecodeKeyBytes(KeyDecoder& d, std::string_view bytes, int64_t nowMs,
                    std::vector<uint16_t>& keys);
// Finishes a pending sequence that has waited kLoneEscMs or more.
void DecodeKeyTimeout(KeyDecoder& d, int64_t nowMs, std::vector<uint16_t>& keys);
bool DecoderHasPending(const KeyDecoder& d);
// The bytes the unfinished sequence or character holds.
size_t DecoderPendingBytes(const KeyDecoder& d);

}  // namespace ballotix
