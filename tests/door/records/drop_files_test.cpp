// The six drop-file readers on fixtures as the file descriptions give them and as today's
// BBSes write them, and on damaged files.
#include "door/records/drop_files.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace ballotix {
namespace {

// Selects the line ending Join writes. kMixed alternates by position: the first line ends in CR
// LF, the second in LF alone, the third in CR LF again.
enum class Ends { kCrLf, kLf, kMixed };

// The last line gets an ending too, so n strings give n ended lines with no unterminated tail, and
// an empty string still counts as a line.
std::string Join(const std::vector<std::string>& lines, Ends ends) {
    std::string bytes;
    for (size_t i = 0; i < lines.size(); ++i) {
        const bool lf = ends == Ends::kLf || (ends == Ends::kMixed && i % 2 == 1);
        bytes += lines[i] + (lf ? "\n" : "\r\n");
    }
    return bytes;
}

// n numbered filler lines with the given ones (1-based) set.
std::vector<std::string> Lines(size_t n, const std::vector<std::pair<size_t, std::string>>& set) {
    std::vector<std::string> lines;
    for (size_t i = 1; i <= n; ++i) lines.push_back("filler " + std::to_string(i));
    // Positions are line numbers, hence the minus one; a position of 0 or above n would write
    // outside the vector. If a position is given twice, the later text wins.
    for (const auto& [at, text] : set) lines[at - 1] = text;
    return lines;
}

// Stores a word low byte first and does not grow the record, so offset + 1 must lie inside it.
// 9600 is 0x2580 and becomes 0x80 at offset and 0x25 at offset + 1.
void PutWord(std::string& record, size_t offset, uint16_t value) {
    record[offset] = static_cast<char>(value & 0xFF);
    record[offset + 1] = static_cast<char>(value >> 8);
}

// Starts from 618 zero bytes and overwrites fields at fixed offsets, so whatever a case does not
// set reads as zero. There is no channel parameter: the cases for this kind expect the channel
// handed to ParseDropFile.
std::string LastUser(std::string_view name, uint16_t flags, int16_t level, int16_t minutes,
                     uint16_t speed) {
    std::string record(618, '\0');
    // Replaces exactly as many bytes as the name has, which keeps the record length and the later
    // offsets unchanged and leaves zero bytes after the name.
    record.replace(0, name.size(), name);
    PutWord(record, 576, flags);
    // The cast keeps the bit pattern, so a negative level would be stored in two's complement, -1
    // as 0xFFFF.
    PutWord(record, 578, static_cast<uint16_t>(level));
    PutWord(record, 600, static_cast<uint16_t>(minutes));
    PutWord(record, 602, speed);
    return record;
}

// The counterpart of LastUser for a record of 1077 bytes. It carries its own channel, and it takes
// the minutes unsigned so that a case can store 40000, which a signed word cannot hold.
std::string LastUs(std::string_view name, uint8_t level, uint16_t flags, uint16_t speed,
                   uint16_t channel, uint16_t minutes) {
    std::string record(1077, '\0');
    record.replace(0, name.size(), name);
    // One byte limits the level to 0 to 255. Where char is signed, 200 is kept as a negative char
    // with the same bits, so a reader must take it back as unsigned to get 200.
    record[138] = static_cast<char>(level);
    PutWord(record, 146, flags);
    PutWord(record, 1024, speed);
    PutWord(record, 1026, channel);
    PutWord(record, 1030, minutes);
    return record;
}

std::vector<std::string> DorInfo(const std::string& port, const std::string& speed,
                                 const std::string& graphics) {
    return {"THE BOARD", "SYSOP",  "PERSON",  port,     speed, "0",
            "JOHN",      "PUBLIC", "Nowhere", graphics, "50",  "45"};
}

std::vector<std::string> CallInfo(const std::string& code, const std::string& colour,
                                  const std::string& port) {
    return Lines(28,
                 {{1, "JOHN PUBLIC"}, {2, code}, {3, "60"}, {4, "30"}, {5, colour}, {28, port}});
}

std::vector<std::string> WildCat(const std::string& code, const std::string& where,
                                 const std::string& port) {
    return Lines(31, {{1, "JOHN PUBLIC"},
                      {2, code},
                      {3, "Springfield, IL"},
                      {4, "70"},
                      {5, "25"},
                      {6, "COLOR"},
                      {7, "SECRET"},
                      {28, where},
                      {29, port}});
}

std::vector<std::string> Chain(const std::string& remote, const std::string& seconds,
                               const std::string& speed) {
    return Lines(22, {{1, "7"},
                      {2, "JOHN PUBLIC"},
                      {11, "90"},
                      {14, "1"},
                      {15, remote},
                      {16, seconds},
                      {20, speed},
                      {21, "2"}});
}

std::vector<std::string> DoorSys(const std::string& port, const std::string& speed,
                                 const std::string& graphics) {
    return Lines(
        30, {{1, port}, {5, speed}, {10, "JOHN PUBLIC"}, {15, "110"}, {19, "55"}, {20, graphics}});
}

// The cases fill this by position in braces, so reordering the fields would silently give wrong
// expectations wherever the types still convert.
struct Expected {
    std::string name;
    int32_t level;
    int16_t minutes;
    bool ansi;
    uint16_t channel;
    int32_t speed;
    bool local;
};

struct ReadCase {
    const char* name;
    DropFileKind kind;
    std::string bytes;
    Expected expected;
};
// GoogleTest finds this overload through the namespace of its argument and prints the case name in
// failure messages instead of a dump of the whole object with its file bytes.
void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.name;
}

class DropFileReadTest : public ::testing::TestWithParam<ReadCase> {};

// Runs one fixture through ParseDropFile and compares the seven caller facts. The comparisons are
// EXPECTs, so one wrong field does not hide the others.
TEST_P(DropFileReadTest, GivesTheCaller) {
    const ReadCase& c = GetParam();
    DropFileFacts facts;
    // The 3 stands for the configured channel. The fixtures that name their own channel use 0, 1
    // or 2, so a reader that wrongly fell back on the configuration would show. An error ends the
    // test here, since the facts would mean nothing.
    ASSERT_EQ(ParseDropFile(c.kind, c.bytes, 3, facts), 0);
    const CallerInfo& got = facts.caller;
    // In the two record kinds the name is cut after its second word, JOHN Q PUBLIC giving JOHN Q,
    // and a one-word name keeps a trailing blank. Removing a control byte does not remove what
    // follows it: ESC disappears from EVIL, ESC, [2J and the rest stays.
    EXPECT_EQ(got.name, c.expected.name);
    EXPECT_EQ(got.accessLevel, c.expected.level);
    // Seconds are divided by 60 and the remainder dropped, so 119 gives 1. A limit too large for a
    // signed word is held at 32767, as with 40000, and does not wrap to a negative number.
    EXPECT_EQ(got.timeLimit, c.expected.minutes);
    // The records give colour for flags of 32 and none for 0. In DorInfo both 1 and 2 mean colour
    // and 0 does not; in DoorSys GR does and NG does not.
    EXPECT_EQ(got.ansi, c.expected.ansi);
    EXPECT_EQ(got.channel, c.expected.channel);
    // CallInfo codes are translated, 3 to 9600 and 4 to 19200, while the other text kinds give the
    // speed in digits. Text after the digits, as in 2400 BAUD,N,8,1, is ignored, and a Chain speed
    // of KB gives 0.
    EXPECT_EQ(got.connectSpeed, c.expected.speed);
    EXPECT_EQ(got.local, c.expected.local);
}

using K = DropFileKind;

// The lambda at the end turns the case name into the test name. GoogleTest wants such names unique
// within the suite and made of letters and digits, so a new case needs a name of its own without
// blanks or dashes.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, DropFileReadTest,
    ::testing::Values(
        // Type 1: the channel is the configuration's (3 here).
        ReadCase{"LastUserThreeWordName",
                 K::kLastUser,
                 LastUser("JOHN Q PUBLIC", 32, 50, 30, 2400),
                 {"JOHN Q", 50, 30, true, 3, 2400, false}},
        ReadCase{"LastUserOneWordNameEndsInABlank",
                 K::kLastUser,
                 LastUser("SYSOP", 0, 10, 60, 9600),
                 {"SYSOP ", 10, 60, false, 3, 9600, false}},
        ReadCase{
            "LastUserNameOfThirtySixCharacters",
            K::kLastUser,
            LastUser(std::string(18, 'A') + " " + std::string(17, 'B') + "CCCC", 32, 1, 5, 300),
            {std::string(18, 'A') + " " + std::string(17, 'B'), 1, 5, true, 3, 300, false}},
        ReadCase{"LastUserSpeedZeroIsLocal",
                 K::kLastUser,
                 LastUser("SYS OP", 32, 10, 90, 0),
                 {"SYS OP", 10, 90, true, 3, 0, true}},
        ReadCase{"LastUserControlBytesLeaveTheName",
                 K::kLastUser,
                 LastUser("EVIL\x1b[2J GUY", 32, 10, 90, 2400),
                 {"EVIL[2J GUY", 10, 90, true, 3, 2400, false}},
        // Type 4 names its own channel.
        ReadCase{"LastUsRemote",
                 K::kLastUs,
                 LastUs("MARY JANE DOE", 200, 32, 9600, 2, 45),
                 {"MARY JANE", 200, 45, true, 2, 9600, false}},
        ReadCase{"LastUsSpeedZeroIsLocal",
                 K::kLastUs,
                 LastUs("MARY", 20, 0, 0, 1, 45),
                 {"MARY ", 20, 45, false, 1, 0, true}},
        ReadCase{"LastUsHugeLimitIsHeld",
                 K::kLastUs,
                 LastUs("MARY", 20, 0, 2400, 1, 40000),
                 {"MARY ", 20, 32767, false, 1, 2400, false}},
        // Type 2.
        ReadCase{"DorInfoAsDescribed",
                 K::kDorInfo,
                 Join(DorInfo("COM2", "2400 BAUD,N,8,1", "1"), Ends::kCrLf),
                 {"JOHN PUBLIC", 50, 45, true, 2, 2400, false}},
        ReadCase{"DorInfoMinusRHasOneMoreLine",
                 K::kDorInfo,
                 Join(
                     [] {
                         auto l = DorInfo("COM1", "19200 BAUD,N,8,1", "0");
                         l.insert(l.begin(), "-R");
                         return l;
                     }(),
                     Ends::kCrLf),
                 {"JOHN PUBLIC", 50, 45, false, 1, 19200, false}},
        ReadCase{"DorInfoMysticThirteenLinesLfOnly",
                 K::kDorInfo,
                 Join(
                     [] {
                         auto l = DorInfo("COM1", "38400 BAUD,N,8,1", "1");
                         // This also makes thirteen lines, but with the extra one at the end, so
                         // the first twelve keep their places. Together with the -R case it shows
                         // that the line count alone cannot tell the reader where to start.
                         l.push_back("-1");
                         return l;
                     }(),
                     Ends::kLf),
                 {"JOHN PUBLIC", 50, 45, true, 1, 38400, false}},
        ReadCase{"DorInfoEnigmaSpeedWithoutBaud",
                 K::kDorInfo,
                 Join(DorInfo("COM1", "115200,N,8,1", "2"), Ends::kLf),
                 {"JOHN PUBLIC", 50, 45, true, 1, 115200, false}},
        ReadCase{"DorInfoComZeroIsLocal",
                 K::kDorInfo,
                 Join(DorInfo("COM0", "0 BAUD,N,8,1", "1"), Ends::kMixed),
                 {"JOHN PUBLIC", 50, 45, true, 0, 0, true}},
        // Type 3 in both layouts.
        ReadCase{"CallInfoCodeFourIs19200",
                 K::kCallInfo,
                 Join(CallInfo("4", "COLOR", "COM2"), Ends::kCrLf),
                 {"JOHN PUBLIC", 60, 30, true, 2, 19200, false}},
        ReadCase{"CallInfoCodeFiveIsLocal",
                 K::kCallInfo,
                 Join(CallInfo("5", "MONO", "COM1"), Ends::kCrLf),
                 {"JOHN PUBLIC", 60, 30, false, 1, 0, true}},
        ReadCase{"CallInfoUnknownCodeGivesNoSpeed",
                 K::kCallInfo,
                 Join(CallInfo("9", "COLOR", "COM1"), Ends::kLf),
                 {"JOHN PUBLIC", 60, 30, true, 1, 0, false}},
        ReadCase{"CallInfoWildCatRemote",
                 K::kCallInfo,
                 Join(WildCat("3", "REMOTE", "COM2"), Ends::kCrLf),
                 {"JOHN PUBLIC", 70, 25, true, 2, 9600, false}},
        ReadCase{"CallInfoWildCatLocal",
                 K::kCallInfo,
                 Join(WildCat("0", "LOCAL", "COM1"), Ends::kLf),
                 {"JOHN PUBLIC", 70, 25, true, 1, 0, true}},
        // Type 5: line 15 is 1 for a remote caller.
        ReadCase{"ChainRemote",
                 K::kChain,
                 Join(Chain("1", "2700", "2400"), Ends::kCrLf),
                 {"JOHN PUBLIC", 90, 45, true, 2, 2400, false}},
        ReadCase{"ChainLocalWhenLineFifteenIsZero",
                 K::kChain,
                 Join(Chain("0", "2700", "KB"), Ends::kCrLf),
                 {"JOHN PUBLIC", 90, 45, true, 2, 0, true}},
        ReadCase{"ChainWwivSecondsWithDecimalsMixedEnds",
                 K::kChain,
                 Join(Chain("1", "    2700.00", "14400"), Ends::kMixed),
                 {"JOHN PUBLIC", 90, 45, true, 2, 14400, false}},
        ReadCase{"Chain119SecondsIsOneMinute",
                 K::kChain,
                 Join(Chain("1", "119", "2400"), Ends::kLf),
                 {"JOHN PUBLIC", 90, 1, true, 2, 2400, false}},
        ReadCase{"ChainKbSpeedGivesNone",
                 K::kChain,
                 Join(Chain("1", "600", "KB"), Ends::kLf),
                 {"JOHN PUBLIC", 90, 10, true, 2, 0, false}},
        // Type 6.
        ReadCase{"DoorSysAsDescribed",
                 K::kDoorSys,
                 Join(DoorSys("COM2:", "14400", "GR"), Ends::kCrLf),
                 {"JOHN PUBLIC", 110, 55, true, 2, 14400, false}},
        ReadCase{"DoorSysWwivPortWithoutColon",
                 K::kDoorSys,
                 Join(DoorSys("COM1", "38400", "GR"), Ends::kMixed),
                 {"JOHN PUBLIC", 110, 55, true, 1, 38400, false}},
        ReadCase{"DoorSysSynchronetLfOnly",
                 K::kDoorSys,
                 Join(DoorSys("COM1:", "115200", "NG"), Ends::kLf),
                 {"JOHN PUBLIC", 110, 55, false, 1, 115200, false}},
        ReadCase{"DoorSysComZeroIsLocal",
                 K::kDoorSys,
                 Join(DoorSys("COM0:", "0", "GR"), Ends::kCrLf),
                 {"JOHN PUBLIC", 110, 55, true, 0, 0, true}}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

// Damaged files of every type end with a run-time error, never a crash.
struct BadCase {
    // A std::string, unlike the name in ReadCase, because some names are put together at run time
    // in BadCases and a pointer to such a temporary would dangle.
    std::string name;
    DropFileKind kind;
    std::string bytes;
    int error;
};
void PrintTo(const BadCase& c, std::ostream* os) {
    *os << c.name;
}

class DropFileBadTest : public ::testing::TestWithParam<BadCase> {};

// A failed parse must return the expected error and leave the caller's facts as they were. The
// name is set beforehand so that a reader which stores fields before it has checked the whole file
// is caught.
TEST_P(DropFileBadTest, EndsWithTheReadsError) {
    DropFileFacts facts;
    facts.caller.name = "untouched";
    EXPECT_EQ(ParseDropFile(GetParam().kind, GetParam().bytes, 1, facts), GetParam().error);
    EXPECT_EQ(facts.caller.name, "untouched");
}

// A linear congruential generator with a fixed seed, so the same bytes come back on each run and a
// failure can be repeated. The unsigned arithmetic wraps modulo 2^32 by definition.
std::string Garbage(size_t n) {
    std::string bytes;
    uint32_t x = 12345;
    for (size_t i = 0; i < n; ++i) {
        x = x * 1103515245 + 12345;
        // Takes bits 16 to 23, because the low bits of such a generator repeat quickly; the lowest
        // one merely alternates.
        bytes += static_cast<char>((x >> 16) & 0xFF);
    }
    return bytes;
}

// Keeps the first lines whole, each with its ending, so the file is short by lines and not cut
// inside one. keep must not exceed the number of lines.
std::string Truncated(const std::vector<std::string>& lines, size_t keep) {
    return Join(std::vector<std::string>(lines.begin(), lines.begin() + keep), Ends::kCrLf);
}

// The lines are digits, so they look like numbers far too large to convert. With its ending each
// takes 10,002 bytes.
std::string LongLines(size_t count) {
    return Join(std::vector<std::string>(count, std::string(10000, '7')), Ends::kCrLf);
}

std::vector<BadCase> BadCases() {
    std::vector<BadCase> cases = {
        {"LastUserShort", K::kLastUser, LastUser("A B", 0, 1, 1, 1).substr(0, 617), 100},
        {"LastUsShort", K::kLastUs, LastUs("A B", 1, 0, 1, 1, 1).substr(0, 1076), 100},
        {"DorInfoTruncated", K::kDorInfo, Truncated(DorInfo("COM1", "2400", "1"), 11), 100},
        {"CallInfoTruncated", K::kCallInfo, Truncated(CallInfo("1", "COLOR", "COM1"), 27), 100},
        {"WildCatTruncated", K::kCallInfo, Truncated(WildCat("1", "REMOTE", "COM1"), 28), 100},
        {"ChainTruncated", K::kChain, Truncated(Chain("1", "60", "2400"), 20), 100},
        {"DoorSysTruncated", K::kDoorSys, Truncated(DoorSys("COM1:", "2400", "GR"), 19), 100},
        {"DorInfoLevelNoNumber", K::kDorInfo,
         Join(
             [] {
                 auto l = DorInfo("COM1", "2400", "1");
                 l[10] = "high";
                 return l;
             }(),
             Ends::kCrLf),
         106},
        {"ChainSecondsNoNumber", K::kChain, Join(Chain("1", "lots", "2400"), Ends::kCrLf), 106},
        {"DoorSysEmptyLevelLine", K::kDoorSys,
         Join(
             [] {
                 auto l = DoorSys("COM1:", "2400", "GR");
                 l[14] = "";
                 return l;
             }(),
             Ends::kCrLf),
         106},
        {"LongLineDorInfo", K::kDorInfo, LongLines(3), 100},
        {"LongLineChainSpeedIsNoNumber", K::kChain,
         Join(Lines(22, {{11, std::string(10000, 'x')}}), Ends::kLf), 106},
    };
    // This array and names run in parallel: entry i of one belongs to entry i of the other, and
    // the loop bound of 6 has to follow if a kind is added.
    const K all[] = {K::kLastUser, K::kDorInfo, K::kCallInfo, K::kLastUs, K::kChain, K::kDoorSys};
    const char* names[] = {"LastUser", "DorInfo", "CallInfo", "LastUs", "Chain", "DoorSys"};
    for (int i = 0; i < 6; ++i) cases.push_back({std::string("Empty") + names[i], all[i], "", 100});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Damaged, DropFileBadTest, ::testing::ValuesIn(BadCases()),
                         [](const ::testing::TestParamInfo<BadCase>& info) {
                             return info.param.name;
                         });

// Garbage and 10,000-character lines of every type: an error or a reading, never a crash,
// and a name that holds no control character.
class DropFileNoiseTest : public ::testing::TestWithParam<int> {};

TEST_P(DropFileNoiseTest, NeverCrashes) {
    const auto kind = static_cast<DropFileKind>(GetParam());
    // 100 bytes are fewer than either record length, 5000 more than both. 40 long lines are enough
    // lines for any of the text layouts, 2000 line feeds are as many empty lines, and 0x1A is the
    // DOS end-of-file character.
    for (const std::string& bytes : {Garbage(100), Garbage(5000), LongLines(40),
                                     std::string(2000, '\n'), std::string(1200, '\x1a')}) {
        DropFileFacts facts;
        const int error = ParseDropFile(kind, bytes, 1, facts);
        EXPECT_TRUE(error == 0 || error == 100 || error == 106) << error;
        for (const char ch : facts.caller.name) {
            // The cast matters where char is signed: a byte of 128 or more would be negative
            // there, compare below 32 and be reported as a control character.
            EXPECT_FALSE(static_cast<unsigned char>(ch) < 32 || ch == 127);
        }
        EXPECT_LE(facts.caller.name.size(), 255u);
    }
}

// Range leaves out its upper end, so this runs the kinds numbered 1 to 6.
INSTANTIATE_TEST_SUITE_P(EveryType, DropFileNoiseTest, ::testing::Range(1, 7),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Type" + std::to_string(info.param);
                         });

// A DorInfo file has a fixed name that ignores the configured one, opened in lower case and
// reported in upper case. For LastUs the configured name is used both times with its case
// unchanged.
TEST(DropFileNamesTest, AsOpenedAndAsReported) {
    EXPECT_EQ(DropFileName(K::kDorInfo, "X"), "dorinfo1.def");
    EXPECT_EQ(DropFileMessageName(K::kDorInfo, "X"), "DORINFO1.DEF");
    EXPECT_EQ(DropFileName(K::kLastUs, "LastUs01.Dat"), "LastUs01.Dat");
    EXPECT_EQ(DropFileMessageName(K::kLastUs, "LastUs01.Dat"), "LastUs01.Dat");
    EXPECT_EQ(DropFileMessageName(K::kDoorSys, ""), "DOOR.SYS");
}

}  // namespace
}  // namespace ballotix
