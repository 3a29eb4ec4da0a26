/*
 * Checks how a choice's votes become its line in the bulletin: the number of filled bar cells, the
 * bar, the percentage, and the plain and coloured lines. One table of votes and totals drives
 * ShareTest, which builds the expected bar from the filled count and looks for it both alone and
 * within the ASCII line. ChoiceLineTest then covers field widths and colour codes. The bar is 20
 * cells wide throughout.
 */
#include "bulletin/bulletin_bar.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bulletin/bulletin_lines.h"

namespace ballotix {
namespace {

// The shaded block and the thin vertical line of CP437, one byte per cell, so a bar of 20 cells is
// 20 bytes before colour codes.
const std::string kFilled = "\xb1";
const std::string kEmpty = "\xb3";
const std::string kBrownCode = "\x1b[0;33m";

// A count of zero gives an empty string, which a completely filled or empty bar relies on.
std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

struct ShareCase {
    int16_t votes;
    int16_t total;
    int filled;
    const char* percentField;  // "%9.2f"
};
// Test names may hold only letters, digits and underscores, so a minus is spelled out: -1 of -20
// becomes "minus1ofminus20". Names must also be unique, so a pair may stand only once in the
// table.
std::string ShareCaseName(const ShareCase& c) {
    const auto number = [](int n) {
        return (n < 0 ? "minus" : "") + std::to_string(n < 0 ? -n : n);
    };
    return number(c.votes) + "of" + number(c.total);
}
// gtest finds this by argument lookup and prints the name in place of the raw bytes of the struct.
void PrintTo(const ShareCase& c, std::ostream* os) {
    *os << ShareCaseName(c);
}

// Pairs that give the thresholds' edges exactly (0.5, 1, 4.99, 5, 50, 94.9, 95, 100 %), the
// thirds, the booths without votes, and the rounding of the two decimals.
const ShareCase kShares[] = {
    {1, 200, 0, "     0.50"},
    {1, 100, 1, "     1.00"},
    {499, 10000, 1, "     4.99"},
    {1, 20, 2, "     5.00"},
    {1, 10, 3, "    10.00"},
    {1, 2, 11, "    50.00"},
    {949, 1000, 19, "    94.90"},
    {19, 20, 20, "    95.00"},
    {1, 1, 20, "   100.00"},
    {1, 3, 7, "    33.33"},
    {2, 3, 14, "    66.67"},
    {0, 5, 0, "     0.00"},
    {0, 0, 0, "     0.00"},
    {4, 0, 0, "     0.00"},
    {3, 2, 20, "   150.00"},
    {-1, -20, 2, "     5.00"},
    {-1, 20, 0, "    -5.00"},
    {32767, 32767, 20, "   100.00"},
    // Halves of a hundredth round up, whether or not the quotient is exact in binary.
    {1, 32, 1, "     3.13"},
    {7, 32, 5, "    21.88"},
    {1, 800, 0, "     0.13"},
    {1, 160, 0, "     0.63"},
    {1, 20000, 0, "     0.01"},
    {-1, 20000, 0, "    -0.01"},
    // No "-0.00" from a damaged booth with a negative total.
    {0, -5, 0, "     0.00"},
    {1, -30000, 0, "     0.00"},
};

class ShareTest : public ::testing::TestWithParam<ShareCase> {};

TEST_P(ShareTest, BarAndPercentageInBothBulletins) {
    const ShareCase& c = GetParam();
    // The counts in the table follow from the percentage: nothing below 1, one cell from 1, and
    // one more at each multiple of 5, up to 20 cells at 95. A third, 33.33, passes six multiples
    // and gives 7.
    EXPECT_EQ(FilledBarCount(c.votes, c.total), c.filled);

    const std::string asciiBar = Repeat(kFilled, c.filled) + Repeat(kEmpty, 20 - c.filled);
    EXPECT_EQ(BulletinBar(c.votes, c.total, ""), asciiBar);
    // The brown rest code only stands before an unfilled rest.
    const std::string ansiBar =
        c.filled < 20 ? Repeat(kFilled, c.filled) + kBrownCode + Repeat(kEmpty, 20 - c.filled)
                      : Repeat(kFilled, 20);
    EXPECT_EQ(BulletinBar(c.votes, c.total, kBrownCode), ansiBar);

    const BulletinChoice choice{c.votes, "Choice"};
    // The text is right-aligned in 32 columns, here 26 blanks and six letters, and the votes in 5.
    // The padding is an unsigned subtraction, so votes in the table may have at most five
    // characters including a sign.
    EXPECT_EQ(AsciiChoiceLine(choice, c.total),
              std::string(26, ' ') + "Choice" +
                  std::string(5 - std::to_string(c.votes).size(), ' ') + std::to_string(c.votes) +
                  c.percentField + "%  " + asciiBar + "\r\n");
}

std::string ShareName(const ::testing::TestParamInfo<ShareCase>& info) {
    return ShareCaseName(info.param);
}

INSTANTIATE_TEST_SUITE_P(Thresholds, ShareTest, ::testing::ValuesIn(kShares), ShareName);

TEST(ChoiceLineTest, FieldsRightAlignedAndLongValuesWrittenWhole) {
    const std::string text32(32, 'T');
    const std::string text40(40, 'L');
    // Flat cases: g++ 12 at -O2 and above takes nested members with defaults in a local
    // array for uninitialised.
    struct Case {
        int16_t votes;
        std::string text;
        int16_t total;
        std::string expected;
    };
    // Widths are minimums, so nothing is cut: 40 letters push the rest to the right, and -32768 of
    // 1 fills its fields so far that they touch.
    const std::vector<Case> cases = {
        {5, "Yes", 10, std::string(29, ' ') + "Yes    5    50.00%  "},
        {7, text32, 7, text32 + "    7   100.00%  "},
        {7, text40, 7, text40 + "    7   100.00%  "},
        {-32768, "Neg", 1, std::string(29, ' ') + "Neg-32768-3276800.00%  "},
        {12345, "", 32767, std::string(32, ' ') + "12345    37.68%  "},
    };
    for (const Case& c : cases) {
        const std::string line = AsciiChoiceLine(BulletinChoice{c.votes, c.text}, c.total);
        // Only the part before the bar is compared, as ShareTest covers the bar itself.
        EXPECT_EQ(line.substr(0, c.expected.size()), c.expected) << c.text;
        EXPECT_EQ(line.substr(line.size() - 2), "\r\n");
    }
}

TEST(ChoiceLineTest, AnsiLineColoursEachField) {
    // Each colour code starts with 0, which resets the one before. The full bar has no rest code
    // after it.
    const std::string full =
        "\x1b[0;32;40;1m" + std::string(27, ' ') + "Every\x1b[0;31;40;1m    4" +
        "\x1b[0;37;40;1m   100.00%  \x1b[0;33;40;1m" + Repeat(kFilled, 20) + "\r\n";
    EXPECT_EQ(AnsiChoiceLine({4, "Every"}, 4), full);

    // A total of 0 gives 0.00 percent. The code for the filled part is still written, directly
    // followed by the one for the rest.
    const std::string none = "\x1b[0;32;40;1m" + std::string(28, ' ') + "None\x1b[0;31;40;1m    0" +
                             "\x1b[0;37;40;1m     0.00%  \x1b[0;33;40;1m\x1b[0;33m" +
                             Repeat(kEmpty, 20) + "\r\n";
    EXPECT_EQ(AnsiChoiceLine({0, "None"}, 0), none);
}

}  // namespace
}  // namespace ballotix
