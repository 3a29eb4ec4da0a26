#pragma once
// The colour codes of the bulletin maker, used on its console and in the ANSI bulletin.
#include <string_view>

namespace ballotix {

inline constexpr std::string_view kBrightRed = "\x1b[0;31;40;1m";
inline constexpr std::string_view kBrightWhite = "\x1b[0;37;40;1m";
inline constexpr std::string_view kYellow = "\x1b[0;33;40;1m";
inline constexpr std::string_view kBrightBlue = "\x1b[0;34;40;1m";
inline constexpr std::string_view kBrightGreen = "\x1b[0;32;40;1m";
inline constexpr std::string_view kBrightMagenta = "\x1b[0;35;40;1m";
inline constexpr std::string_view kBrightCyan = "\x1b[0;36;40;1m";
inline constexpr std::string_view kBrown = "\x1b[0;33m";

}  // namespace ballotix
