#pragma once
// Writing on the SysOp's screen only, as the door's own messages to the SysOp do: nothing of
// it reaches the caller. Bytes are shown as characters; CR, LF and BS move the cursor, a bell
// rings the local tone.
#include <cstdint>
#include <string_view>

namespace ballotix {
struct Terminal;

void LocalWrite(Terminal& t, std::string_view text);
void LocalWriteLine(Terminal& t, std::string_view text);
// The local text colour (0..15), keeping the background, as the console's TextColor does.
void LocalTextColor(Terminal& t, uint8_t colour);

}  // namespace ballotix
