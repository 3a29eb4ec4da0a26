#pragma once
// Colour keywords and colour-code texts.
#include <cstdint>
#include <string>
#include <string_view>

#include "term/terminal.h"

namespace ballotix {

// Colour-code texts: the escape sequence with ANSI on, empty text with ANSI off.
std::string CodeRed(const Terminal& t);
std::string CodeLRed(const Terminal& t);
std::string CodeLWhite(const Terminal& t);
std::string CodeWhite(const Terminal& t);
std::string CodeLMagenta(const Terminal& t);
std::string CodeLCyan(const Terminal& t);
std::string CodeLBlue(const Terminal& t);
std::string CodeLGreen(const Terminal& t);
std::string CodeLYellow(const Terminal& t);
std::string CodeBackBlack(const Terminal& t);
std::string CodeFieldBlue(const Terminal& t);

// Keyword of the colour table, any case. Nothing with ANSI off or for an unknown keyword.
void SetColor(Terminal& t, int16_t channel, std::string_view keyword);

}  // namespace ballotix
