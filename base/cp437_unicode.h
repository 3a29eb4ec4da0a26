#pragma once
// Code page 437 text as Unicode (UTF-8), for what leaves the programs as Unicode text: the
// results page and data. Bytes below 128 are ASCII; control bytes are passed through as they
// are, so a caller removes them first where they must not appear.
#include <string>
#include <string_view>

namespace ballotix {

// The character a PC shows for a byte of 128 to 255; below 128 the byte itself.
char32_t Cp437CharToUnicode(unsigned char ch);

// Appends a Unicode character as UTF-8.
void AppendUtf8(std::string& out, char32_t cp);

// The whole text converted.
std::string Cp437TextToUtf8(std::string_view text);

}  // namespace ballotix
