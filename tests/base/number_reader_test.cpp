/*
 * Fixes the form of a number token: at most one sign, then decimal digits, or "$" and hex digits,
 * with nothing before, between or after them. Each call passes the lowest and highest value
 * allowed, and the result is empty both for a malformed token and for one out of range.
 */
#include "base/number_reader.h"

#include <gtest/gtest.h>

#include <string>

namespace ballotix {
namespace {

TEST(ParseNumberTokenTest, AcceptsSignDecimalAndHex) {
    struct Case {
        const char* token;
        int32_t expected;
    };
    // "$1F" is 16 + 15 = 31, the sign stands before the "$", and leading zeros do not make "007"
    // octal. The last entry has no positive counterpart in 32 bits.
    const Case cases[] = {
        {"0", 0},
        {"12", 12},
        {"+12", 12},
        {"-12", -12},
        {"$1F", 31},
        {"$1f", 31},
        {"-$10", -16},
        {"+$0A", 10},
        {"007", 7},
        {"$7FFFFFFF", INT32_MAX},
        {"-2147483648", INT32_MIN},
    };
    for (const Case& c : cases) {
        const auto value = ParseNumberToken(c.token, INT32_MIN, INT32_MAX);
        // Stops the test before an empty result is read.
        ASSERT_TRUE(value.has_value()) << c.token;
        EXPECT_EQ(*value, c.expected) << c.token;
    }
}

TEST(ParseNumberTokenTest, RejectsWhatIsNotANumber) {
    // Blanks are not trimmed, and a number with something after it is refused whole, not read up
    // to that point.
    const std::string bad[] = {
        "",    "+",   "-",   "$",  "$G",  "12a", " 12",   "12 ",  "1.5", "0x1F",
        "+-1", "--1", "$-1", "1$", "1e3", "\t1", "1,000", "\x1a", "$ 1", "+ 1",
    };
    for (const std::string& token : bad) {
        EXPECT_FALSE(ParseNumberToken(token, INT32_MIN, INT32_MAX).has_value()) << token;
    }
}

TEST(ParseNumberTokenTest, RangeIsChecked) {
    struct Case {
        const char* token;
        int32_t min, max;
        bool accepted;
    };
    // Both limits belong to the range. Hex is a value and not a bit pattern: "$8000" is 32768, too
    // large for 16 bits, and not -32768.
    const Case cases[] = {
        {"32767", INT16_MIN, INT16_MAX, true},
        {"32768", INT16_MIN, INT16_MAX, false},
        {"-32768", INT16_MIN, INT16_MAX, true},
        {"-32769", INT16_MIN, INT16_MAX, false},
        {"$7FFF", INT16_MIN, INT16_MAX, true},
        {"$8000", INT16_MIN, INT16_MAX, false},
        {"2147483647", INT32_MIN, INT32_MAX, true},
        {"2147483648", INT32_MIN, INT32_MAX, false},
        {"-2147483649", INT32_MIN, INT32_MAX, false},
        {"$80000000", INT32_MIN, INT32_MAX, false},
        {"4294967296", INT32_MIN, INT32_MAX, false},
        {"5", 1, 6, true},
        {"0", 1, 6, false},
        {"7", 1, 6, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseNumberToken(c.token, c.min, c.max).has_value(), c.accepted) << c.token;
    }
}

TEST(ParseNumberTokenTest, HugeDigitStringsAreOutOfRangeNotWrapped) {
    // 2^64 + 5 would wrap to 5 in 64-bit arithmetic.
    EXPECT_FALSE(ParseNumberToken("18446744073709551621", INT32_MIN, INT32_MAX).has_value());
    EXPECT_FALSE(ParseNumberToken("-18446744073709551621", INT32_MIN, INT32_MAX).has_value());
    // The same overflow in hex, where each digit multiplies by 16.
    EXPECT_FALSE(ParseNumberToken("$10000000000000005", INT32_MIN, INT32_MAX).has_value());
    // Far too long for any integer type, so the range has to be watched while the digits are read.
    EXPECT_FALSE(ParseNumberToken(std::string(5000, '9'), INT32_MIN, INT32_MAX).has_value());
}

}  // namespace
}  // namespace ballotix
