/*
 * Turns a token into a number by stripping the sign, then the base mark, then folding in the
 * digits from the left; the range is checked last, on the signed value.
 */
#include "base/number_reader.h"

namespace ballotix {

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<int32_t> ParseNumberToken(std::string_view token, int32_t minValue,
                                        int32_t maxValue) {
    bool negative = false;
    if (!token.empty() && (token[0] == '+' || token[0] == '-')) {
        negative = token[0] == '-';
        token.remove_prefix(1);
    }
    int base = 10;
    if (!token.empty() && token[0] == '$') {
        base = 16;
        token.remove_prefix(1);
    }
    // Catches a bare "+", "-" or "$" as well as an empty token; the loop below would let them
    // through as 0.
    if (token.empty()) return std::nullopt;

    // Anything beyond 2^32 is out of every range; capping there keeps the arithmetic defined
    // however many digits a damaged file holds.
    constexpr int64_t kCap = int64_t{1} << 32;
    int64_t value = 0;
    for (char c : token) {
        const int digit = base == 16 ? HexDigitValue(c) : (c >= '0' && c <= '9' ? c - '0' : -1);
        if (digit < 0) return std::nullopt;
        value = value * base + digit;
        if (value > kCap) value = kCap;
    }
    // The sign goes on before the range check, so "-$80000000" gives -2147483648, which an int32_t
    // holds, while "$80000000" is refused.
    if (negative) value = -value;
    if (value < minValue || value > maxValue) return std::nullopt;
    return static_cast<int32_t>(value);
}

}  // namespace ballotix
