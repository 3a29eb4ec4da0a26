/*
 * Checks how a DOOR32.SYS drop file is read into a Door32Drop. Each Door32Case pairs the lines of
 * one file with the values expected from them, and the parameterized test reads it with both kinds
 * of line end. RunErrorOf turns a thrown RunError into its number for the tests of short files and
 * bad numbers.
 */
#include "door/records/door32_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/halt.h"

namespace ballotix {
namespace {

// The last line gets an ending too, so a list of lines makes a file that is complete to its final
// line.
std::string Joined(const std::vector<std::string>& lines, const std::string& end) {
    std::string bytes;
    for (const std::string& line : lines) bytes += line + end;
    return bytes;
}

Door32Drop Read(const std::string& data) {
    TextInFile file;
    file.data = data;
    return ReadDoor32File(file);
}

// The lines are the input and the remaining members the expected result; name only labels the
// case.
struct Door32Case {
    const char* name;
    std::vector<std::string> lines;
    Door32CommType commType;
    int32_t handle;
    int32_t baudRate;
    std::string callerName;
    int32_t level;
    int16_t minutes;
    bool ansi;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// Door32Case. Without it a failure would print the raw bytes of the struct.
void PrintTo(const Door32Case& c, std::ostream* os) {
    *os << c.name;
}

const Door32Case kCases[] = {
    {"TelnetAnsi",
     {"2", "5", "38400", "Synchronet 3.20", "17", "Jane Doe", "JDOE", "50", "45", "1", "3"},
     Door32CommType::kTelnet,
     5,
     38400,
     "JDOE",
     50,
     45,
     true},
    {"SerialAscii",
     {"1", "9", "9600", "Mystic 1.12", "2", "John Smith", "Johnny", "255", "120", "0", "1"},
     Door32CommType::kSerial,
     9,
     9600,
     "Johnny",
     255,
     120,
     false},
    {"LocalAvatarCountsAsAnsi",
     {"0", "0", "0", "WWIV 5", "1", "Sys Op", "SYSOP", "255", "1440", "2", "1"},
     Door32CommType::kLocal,
     0,
     0,
     "SYSOP",
     255,
     1440,
     true},
    {"EmptyAliasGivesRealName",
     {"2", "4", "115200", "ENiGMA", "3", "Real Name", "", "20", "30", "1", "2"},
     Door32CommType::kTelnet,
     4,
     115200,
     "Real Name",
     20,
     30,
     true},
    {"UnknownCommType",
     {"7", "4", "0", "X", "3", "A", "B", "20", "30", "1", "2"},
     Door32CommType::kUnknown,
     4,
     0,
     "B",
     20,
     30,
     true},
    {"ControlCharactersLeaveTheName",
     {"2", "6", "0", "X", "3", "A", "\x1b[2JEVIL\x07", "10", "5", "1", "1"},
     Door32CommType::kTelnet,
     6,
     0,
     "[2JEVIL",
     10,
     5,
     true},
    {"NodeLineMayBeMissing",
     {"2", "6", "0", "X", "3", "A", "B", "10", "5", "0"},
     Door32CommType::kTelnet,
     6,
     0,
     "B",
     10,
     5,
     false},
};

class Door32FileTest : public ::testing::TestWithParam<Door32Case> {};

TEST_P(Door32FileTest, ReadsWithCrLfAndWithLf) {
    const Door32Case& c = GetParam();
    for (const std::string end : {"\r\n", "\n"}) {
        const Door32Drop drop = Read(Joined(c.lines, end));
        EXPECT_EQ(drop.commType, c.commType);
        EXPECT_EQ(drop.handle, c.handle);
        EXPECT_EQ(drop.baudRate, c.baudRate);
        EXPECT_EQ(drop.name, c.callerName);
        EXPECT_EQ(drop.accessLevel, c.level);
        EXPECT_EQ(drop.minutesLeft, c.minutes);
        EXPECT_EQ(drop.ansi, c.ansi);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, Door32FileTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Door32Case>& info) {
                             // The name becomes part of the test's name, so it must be unique in
                             // the table and made of letters and digits.
                             return std::string(info.param.name);
                         });

// Gives 0 when the read succeeds, so a test can compare both outcomes the same way.
int RunErrorOf(const std::string& data) {
    try {
        Read(data);
    } catch (const RunError& e) {
        return e.number;
    }
    return 0;
}

TEST(Door32FileTest, FileEndingEarlyIsAReadError) {
    const std::vector<std::string> full = {"2",    "5",  "38400", "BBS", "17",
                                           "Jane", "JD", "50",    "45",  "1"};
    for (size_t kept = 0; kept < full.size(); ++kept) {
        const std::vector<std::string> cut(full.begin(), full.begin() + kept);
        EXPECT_EQ(RunErrorOf(Joined(cut, "\r\n")), 100) << kept << " lines";
    }
    EXPECT_EQ(RunErrorOf(Joined(full, "\r\n")), 0);
}

// The second file has no letters: 99999 minutes does not fit in 16 bits and gives the same error
// 106 as "five" for the handle.
TEST(Door32FileTest, NumberLineWithLettersIsANumericFormatError) {
    EXPECT_EQ(RunErrorOf("2\r\nfive\r\n0\r\nX\r\n1\r\nA\r\nB\r\n1\r\n1\r\n1\r\n"), 106);
    EXPECT_EQ(RunErrorOf("2\r\n5\r\n0\r\nX\r\n1\r\nA\r\nB\r\n1\r\n99999\r\n1\r\n"), 106);
}

}  // namespace
}  // namespace ballotix
