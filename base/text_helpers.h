#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "base/clock.h"

namespace ballotix {

std::string IntToStr(int32_t n);
// The digits 0..9 of the text read as a decimal number, everything else dropped; 0 if none.
int32_t DigitsToLong(std::string_view text);
int16_t DigitsToInt(std::string_view text);
std::string UpperCase(std::string_view text);  // a..z only
uint8_t UpperKey(uint8_t key);                 // a..z only
bool IsDigit(uint8_t c);                       // 0..9
bool IsBlank(char c);                          // a space or a tab
std::string AddBackslash(std::string_view path);
// 1-based start, as the system counts; out-of-range parts give what exists.
std::string CopyText(std::string_view text, int start, int count);
// First word, one blank, second word of a blank-padded binary name field.
std::string JoinNameWords(std::string_view field);
// Text cut to at most maxLen bytes.
std::string CutText(std::string_view text, size_t maxLen);
// Removes bytes 0..31 and 127: caller-typed text that other callers will see later.
std::string StripControlChars(std::string_view text);
// True when the text is a file name alone: no path separator ("\" or "/"), drive colon or
// "..", so it names nothing outside the directory it is put in.
bool IsPlainFileName(std::string_view name);

std::string TimeText(const LocalDateTime& now);       // "01:07 pm"
std::string TimeText(Clock& clock);                   // the clock's time of day now
std::string DateText(const LocalDateTime& now);       // "05 Jan 1994"
std::string ShortDateText(const LocalDateTime& now);  // "1-05-94"

}  // namespace ballotix
