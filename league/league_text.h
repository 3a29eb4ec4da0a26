#pragma once
// The small text pieces of the league: board addresses, fields of a record line, base64, and
// texts crossing between the booth files (CP437) and the packets (UTF-8).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ballotix {

// Readies libsodium (once; any thread). False when it cannot be used.
bool LeagueCryptoReady();

// A board's network address as FTN writes it, zone:net/node[.point]. The normal form has no
// leading zeros and no ".0" point, so one board has one spelling. Empty when it is no address.
std::string NormalBoardAddress(std::string_view text);

// The fields of a record line, separated by tabs.
std::vector<std::string_view> SplitFields(std::string_view line);
// A decimal number without sign in [0, maxValue]; nothing for anything else.
std::optional<int64_t> ParseCount(std::string_view text, int64_t maxValue);

// Standard base64 with padding (libsodium's).
std::string Base64Encode(std::string_view bytes);
// Nothing unless the text is base64 of exactly `size` bytes.
std::optional<std::string> Base64Decode(std::string_view text, size_t size);

// A booth file text as it travels: control bytes left out, the rest as UTF-8.
std::string PacketTextOf(std::string_view cp437);
// What a text that arrived becomes in a booth file: characters CP437 lacks and control codes
// left out. Nothing when it is no UTF-8 or longer than maxChars characters (over-long).
enum class ArrivedText { kStored, kNotUtf8, kOverLong };
ArrivedText StoredTextOf(std::string_view utf8, size_t maxChars, std::string& cp437);

// The key by which choices are matched: case and blanks at the ends ignored.
std::string ChoiceKey(std::string_view text);

}  // namespace ballotix
