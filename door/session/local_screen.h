#pragma once
// Writing on the SysOp's screen only, as the door's own messages to the SysOp do: nothing of
// it reaches the caller. Bytes are shown as characters; CR, LF and BS move the cursor, a bell
// rings the local tone.
// While the door runs headless, failure texts (and only those: a normal end leaves standard
// error empty) are copied to the terminal's diagnostic descriptor (standard error), never to
// the caller's line.
#include <cstdint>
#include <string_view>

namespace ballotix {
struct Terminal;

void LocalWrite(Terminal& t, std::string_view text);
void LocalWriteLine(Terminal& t, std::string_view text);
// A line that says what went wrong: on the local screen, and copied to the diagnostic
// descriptor while the door runs headless.
void LocalFailureLine(Terminal& t, std::string_view text);
// A failure text that is shown elsewhere already: only copied to the diagnostic descriptor
// while the door runs headless.
void LocalDiagnostic(Terminal& t, std::string_view text);
// Where the caller's connection is: on standard input and output, or elsewhere (a serial
// device, a socket named in a drop file, or no caller at all).
enum class CallerConnection { kElsewhere, kStandardIo };
// Standard error, unless it is missing or, with the caller on standard input and output,
// leads to the caller's line (then -1). Every failure text goes there while headless.
int DiagnosticDescriptor(CallerConnection caller);
// The local text colour (0..15), keeping the background, as the console's TextColor does.
void LocalTextColor(Terminal& t, uint8_t colour);

}  // namespace ballotix
