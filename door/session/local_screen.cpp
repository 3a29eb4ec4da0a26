#include "door/session/local_screen.h"

#include "term/terminal.h"

namespace ballotix {

void LocalWrite(Terminal& t, std::string_view text) {
    for (const char c : text) {
        const auto byte = static_cast<uint8_t>(c);
        if (byte == 7) {
            ++t.bellCount;
        } else {
            ConsoleWrite(t.screen, byte);
        }
    }
}

void LocalWriteLine(Terminal& t, std::string_view text) {
    LocalWrite(t, text);
    LocalWrite(t, "\r\n");
}

void LocalTextColor(Terminal& t, uint8_t colour) {
    t.screen.attr = static_cast<uint8_t>((t.screen.attr & 0x70) | (colour & 0x0F));
}

}  // namespace ballotix
