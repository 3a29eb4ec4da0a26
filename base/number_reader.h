#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace ballotix {

// The one number reader of every text file: an optional sign, then decimal digits or "$" and
// hexadecimal digits, and nothing else. Leading blanks and what follows the number are the
// line reader's business (see TextInFile). Empty result when the token is not a number or
// lies outside minValue..maxValue.
std::optional<int32_t> ParseNumberToken(std::string_view token, int32_t minValue, int32_t maxValue);
// 0..15 for a hexadecimal digit of either case, -1 for anything else.
int HexDigitValue(char c);

}  // namespace ballotix
