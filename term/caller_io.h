#pragma once
// The caller's side of the terminal: the terminal and the channel the caller is on. What
// shows the caller a screen or asks something takes this handle, not the whole session, and
// sends through the functions below.
#include <cstdint>
#include <string_view>

#include "term/colors.h"
#include "term/output.h"
#include "term/terminal.h"

namespace ballotix {

struct CallerIo {
    Terminal& term;
    int16_t channel;
};

// The handle on the channel the caller is on now.
inline CallerIo CallerIoOf(Terminal& t) {
    return CallerIo{t, t.CurrentChannel};
}

inline void SendChar(CallerIo io, uint8_t ch) {
    SendChar(io.term, io.channel, ch);
}
inline void SendText(CallerIo io, std::string_view text) {
    SendText(io.term, io.channel, text);
}
inline void SendLine(CallerIo io, std::string_view text) {
    SendLine(io.term, io.channel, text);
}
inline void SetColor(CallerIo io, std::string_view keyword) {
    SetColor(io.term, io.channel, keyword);
}

}  // namespace ballotix
