#pragma once
// Code page 437, the PC character set, and Unicode: what each byte looks like on a PC screen.
#include <cstdint>
#include <string>
#include <string_view>

namespace ballotix {

// The glyph a PC shows for the byte; the control bytes have their screen symbols (12 is the
// female sign, 1 the smiling face) and 0 shows blank.
char32_t Cp437ToUnicode(uint8_t ch);
// Appends that glyph to out as UTF-8.
void AppendCp437AsUtf8(std::string& out, uint8_t ch);
// The byte whose glyph is cp, or -1 when code page 437 has none. Printable ASCII maps to
// itself; control bytes are never the answer.
int UnicodeToCp437(char32_t cp);
// A stored text as UTF-8, for what leaves the programs as Unicode text (the results page and
// data): bytes below 128 stay as they are, control bytes included, so a caller removes those
// first where they must not appear.
std::string Cp437TextToUtf8(std::string_view text);

}  // namespace ballotix
