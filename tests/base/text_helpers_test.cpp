/*
 * Checks small text conversions against tables of inputs and exact results: clock and date texts,
 * digits picked out of free text, upper case, path separators, substrings, name fields and control
 * characters. The helpers are called independently, so the tests need no order or shared setup.
 * Most rows sit on an edge, such as an empty text, a position outside the text or the lowest
 * integer.
 */
#include "base/text_helpers.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/harness/term_test_util.h"

namespace ballotix {
namespace {

using test::At;

TEST(TimeTextTest, TwelveHourClockWithAmPm) {
    struct Case {
        int hour, minute;
        const char* expected;
    };
    // Hour 0 is written as 12 am and hour 12 as 12 pm; later hours lose 12, so 13:07 becomes 01:07
    // pm.
    const Case cases[] = {
        {0, 5, "12:05 am"},  {1, 0, "01:00 am"},  {11, 59, "11:59 am"},
        {12, 0, "12:00 pm"}, {13, 7, "01:07 pm"}, {23, 59, "11:59 pm"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TimeText(At(1994, 1, 5, c.hour, c.minute)), c.expected)
            << c.hour << ":" << c.minute;
    }
}

TEST(DateTextTest, LongAndShortForms) {
    struct Case {
        LocalDateTime date;
        const char* longText;
        const char* shortText;
    };
    // The long form pads the day. The short form puts the month first without padding, then a
    // two-digit day and year, so 2000 ends in "00".
    const Case cases[] = {
        {At(1994, 1, 5), "05 Jan 1994", "1-05-94"},
        {At(2003, 12, 31), "31 Dec 2003", "12-31-03"},
        {At(2000, 6, 9), "09 Jun 2000", "6-09-00"},
        {At(1999, 10, 10), "10 Oct 1999", "10-10-99"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DateText(c.date), c.longText);
        EXPECT_EQ(ShortDateText(c.date), c.shortText);
    }
}

TEST(NumberTextTest, DigitsAreCollectedAndEverythingElseDropped) {
    struct Case {
        const char* text;
        int32_t asLong;
        int16_t asInt;
    };
    // Digits on both sides of other characters join into one number, so "A-12b3" is 123. The minus
    // sign is dropped as well: "-45" gives 45.
    const Case cases[] = {
        {"A-12b3", 123, 123},   {"no digits", 0, 0}, {"", 0, 0},
        {"-45", 45, 45},        {"007", 7, 7},       {"2400 baud", 2400, 2400},
        {"70000", 70000, 4464},  // 16 bits kept: 70000 - 65536
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DigitsToLong(c.text), c.asLong) << c.text;
        EXPECT_EQ(DigitsToInt(c.text), c.asInt) << c.text;
    }
}

TEST(NumberTextTest, IntToStrHasNoPadding) {
    EXPECT_EQ(IntToStr(0), "0");
    EXPECT_EQ(IntToStr(-32768), "-32768");
    EXPECT_EQ(IntToStr(2147483647), "2147483647");
    // This value has no positive counterpart in 32 bits, so a conversion that negates first would
    // overflow.
    EXPECT_EQ(IntToStr(INT32_MIN), "-2147483648");
}

TEST(TextTest, UpperCaseChangesOnlyAsciiLetters) {
    // "@", "`" and "{" directly adjoin the letter ranges in ASCII and catch a bound that is off by
    // one.
    EXPECT_EQ(UpperCase("abz AZ 09 {}@`"), "ABZ AZ 09 {}@`");
    // CP437 letters such as 0x84 (a umlaut) stay as they are.
    EXPECT_EQ(UpperCase("m\x84rz"), "M\x84RZ");
}

TEST(TextTest, AddBackslash) {
    // An empty path must stay empty, since a lone backslash would mean the root directory.
    EXPECT_EQ(AddBackslash(""), "");
    EXPECT_EQ(AddBackslash("C:\\BBS"), "C:\\BBS\\");
    EXPECT_EQ(AddBackslash("C:\\BBS\\"), "C:\\BBS\\");
    // A path written the Linux way already ends in a separator.
    EXPECT_EQ(AddBackslash("DATA/"), "DATA/");
    // The added separator is a backslash even after a path written with slashes.
    EXPECT_EQ(AddBackslash("/var/bbs"), "/var/bbs\\");
}

TEST(TextTest, CopyTextCountsFromOneAndGivesWhatExists) {
    struct Case {
        int start, count;
        const char* expected;
    };
    // A start of 0 is taken as 1 and costs nothing of the count, so 0,2 gives "He" and not "H". A
    // start past the end or a count of zero or less gives an empty text.
    const Case cases[] = {
        {1, 5, "Hello"}, {2, 3, "ell"}, {5, 10, "o"}, {6, 1, ""},
        {0, 2, "He"},    {3, 0, ""},    {3, -1, ""},  {100, 2, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CopyText("Hello", c.start, c.count), c.expected) << c.start << "," << c.count;
    }
}

TEST(TextTest, JoinNameWordsOfPaddedField) {
    struct Case {
        std::string field;
        const char* expected;
    };
    // Only single blanks separate words. With two blanks the second word is the empty one between
    // them, giving "JOHN ", and with a leading blank the first word is empty. The joining blank is
    // always written, and a NUL ends the field.
    const Case cases[] = {
        {"JOHN SMITH          ", "JOHN SMITH"},
        {"JOHN  SMITH         ", "JOHN "},
        {" JOHN SMITH         ", " JOHN"},
        {"JOHN SMITH", "JOHN SMITH"},
        {"JOHN SMITH JR", "JOHN SMITH"},
        {std::string("JOHN SM\0TH", 10), "JOHN SM"},
        {"SYSOP", "SYSOP "},
        {"", " "},
    };
    for (const Case& c : cases) EXPECT_EQ(JoinNameWords(c.field), c.expected) << c.field;
}

TEST(TextTest, CutText) {
    EXPECT_EQ(CutText("abcdef", 3), "abc");
    EXPECT_EQ(CutText("abc", 3), "abc");
    EXPECT_EQ(CutText("ab", 80), "ab");
    EXPECT_EQ(CutText("abc", 0), "");
}

TEST(TextTest, StripControlCharsRemovesC0AndDelete) {
    // Only the escape byte itself goes; the "[2J" after it is printable and remains.
    EXPECT_EQ(StripControlChars("\x1b[2JFake\x07 prompt\x7f\r\n\t"), "[2JFake prompt");
    // The length is passed because a plain literal would end at the NUL.
    EXPECT_EQ(StripControlChars(std::string("a\0b", 3)), "ab");
    // Box drawing and other bytes of 128 and above are text.
    EXPECT_EQ(StripControlChars("\xc4\xb3 \x80\xff"), "\xc4\xb3 \x80\xff");
}

}  // namespace
}  // namespace ballotix
