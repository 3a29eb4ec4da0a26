// Every kind of file the door reads has a size no good file of it exceeds. The largest file
// its format allows (every field at its full width, every table full) is read as before; a
// file one byte larger than the bound is damaged (run-time error 100) and is not read.
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <ostream>
#include <string>

#include "base/halt.h"
#include "base/os_files.h"
#include "base/text_file.h"
#include "door/manage/explanation_file.h"
#include "door/records/booth_file.h"
#include "door/records/config_file.h"
#include "door/records/drop_files.h"
#include "door/records/level_file.h"
#include "door/records/voter_file.h"
#include "tests/harness/session_harness.h"

namespace ballotix {
namespace {

// Takes count times the length of line plus 2 bytes. The line may itself contain a line end, which
// LargestLevels uses to write pairs of lines.
std::string Lines(int count, const std::string& line) {
    std::string text;
    for (int i = 0; i < count; ++i) text += line + "\r\n";
    return text;
}

// The numbers are -2147483648 because its eleven characters are the longest plain text of a 32-bit
// integer, one more than the largest positive value needs. The line holding 40 is a literal and
// does not follow kMaxChoices if that changes.
std::string LargestBooth() {
    std::string text = std::string(20, 'B') + "\r\n" + std::string(35, 'C') + "\r\n" +
                       "12-25-94\r\nyes\r\nyes\r\n-2147483648\r\n-2147483648\r\n" +
                       std::string(70, 'Q') + "\r\n40\r\n";
    for (int i = 0; i < kMaxChoices; ++i) text += "-2147483648\r\n" + std::string(30, 'T') + "\r\n";
    return text;
}

// One voter takes 36 + 2 + 6 + 2 = 46 bytes: a name at full width and the longest 16-bit number,
// each with its line end.
std::string LargestVoters() {
    std::string text;
    for (int i = 0; i < kMaxVoters; ++i) text += std::string(36, 'V') + "\r\n-32768\r\n";
    return text;
}

// The comment block is 20 lines of 47 characters, 980 bytes with the line ends, and it stands both
// before the settings and after the booths. The two paths are one character shorter than
// kMaxOsPath.
std::string LargestConfig() {
    const std::string comment = Lines(20, std::string(1, '|') + std::string(45, '-') + "|");
    std::string text = comment + "6\r\n99\r\n-2147483648\r\n" + std::string(kMaxOsPath - 1, 'D') +
                       "\r\n" + std::string(kMaxOsPath - 1, 'L') + "\r\n" + std::string(80, 'N') +
                       "\r\n" + std::string(35, 'S') + "\r\n" + "2147483647\r\n100\r\n";
    for (int i = 0; i < kMaxBooths; ++i) {
        // The mark comes on top of the eight characters of the file name, so a booth takes 1 + 8 +
        // 2 + 60 + 2 = 73 bytes.
        text += '!';
        text += std::string(8, 'F') + "\r\n" + std::string(60, 'd') + "\r\n";
    }
    return text + "\r\n" + comment + "\r\n";
}

// Six pairs of an 80-character label and a value padded with zeros to 15 characters, 99 bytes a
// pair and 594 in all. The padding makes the value as wide as possible while it stays at 32767.
std::string LargestLevels() {
    return Lines(6, std::string(80, 'l') + "\r\n" + "000000000032767");
}

// A damaged file is one byte more than the bound, of whole lines.
std::string OneByteOver(size_t bound) {
    std::string text;
    while (text.size() + 81 <= bound) text += std::string(79, 'x') + "\r\n";
    // The loop leaves between 0 and 80 bytes of room, so this adds 1 to 81 characters and the size
    // is exactly bound + 1. With a bound of 100, one line of 81 bytes is followed by 20
    // characters, 101 together.
    return text + std::string(bound - text.size() + 1, 'x');
}

// The run-time error a read ended with; 0 when it went through.
int ErrorOf(const std::function<void()>& read) {
    // Only RunError is turned into a number; another exception passes through and GoogleTest
    // reports it as a failure of the test.
    try {
        read();
    } catch (const RunError& e) {
        return e.number;
    }
    return 0;
}

constexpr const char* kFile = "FILE.TXT";

struct BoundCase {
    const char* name;
    size_t bound;
    std::function<std::string()> largest;
    // Reports failure by raising a RunError, whichever way the reader underneath does it, so that
    // ErrorOf can compare the kinds alike.
    std::function<void()> read;  // the door's reader of kFile
};
void PrintTo(const BoundCase& c, std::ostream* os) {
    *os << c.name;
}

// A file that does not open raises 2, a number the test expects in neither half, so a failed open
// cannot pass for a good read or for a damaged file.
TextInFile Opened(size_t bound) {
    TextInFile file;
    if (OpenTextIn(file, kFile, bound) != 0) RaiseRunError(2);
    return file;
}

// ReadDropFileBytes returns its error, so it is raised here for ErrorOf. The bytes are read but
// not parsed, which is why zero bytes and lines of one repeated letter will do as the largest
// files.
void ReadDrop(DropFileKind kind) {
    std::string bytes;
    const int error = ReadDropFileBytes(kFile, MaxDropFileBytes(kind), bytes);
    if (error != 0) RaiseRunError(error);
}

class FileBoundTest : public ::testing::TestWithParam<BoundCase> {};

// The first size check tests the fixture itself: if a field grows and its bound does not, it fails
// before the reader is blamed. The second write replaces the first file under the same name, so
// both reads go the same way.
TEST_P(FileBoundTest, LargestGoodFileIsReadALargerOneIsDamaged) {
    const BoundCase& c = GetParam();
    test::ScratchDir dir;
    const std::string largest = c.largest();
    EXPECT_LE(largest.size(), c.bound);
    dir.WriteRaw(kFile, largest);
    EXPECT_EQ(ErrorOf(c.read), 0);
    dir.WriteRaw(kFile, OneByteOver(c.bound));
    EXPECT_EQ(ErrorOf(c.read), 100);
}

// Where a reader reports trouble through its result, the lambda raises 1. The larger file must
// give 100, so the size check has to raise before the reader can return an ordinary problem for
// the same contents.
INSTANTIATE_TEST_SUITE_P(
    Kinds, FileBoundTest,
    ::testing::Values(BoundCase{"BoothFile", kMaxBoothFileBytes, LargestBooth,
                                [] {
                                    TextInFile file = Opened(kMaxBoothFileBytes);
                                    BoothRecord booth;
                                    LoadBooth(file, booth);
                                }},
                      BoundCase{"VoterFile", kMaxVoterFileBytes, LargestVoters,
                                [] {
                                    TextInFile file = Opened(kMaxVoterFileBytes);
                                    VoterList voters;
                                    CallerVote vote;
                                    // The caller is not in the file, so the whole list has to be
                                    // searched. A false result means too many voters, and exactly
                                    // kMaxVoters of them must still be accepted.
                                    if (!LoadVoterFile(file, "SOMEONE", voters, vote))
                                        RaiseRunError(1);
                                }},
                      BoundCase{"ConfigurationFile", kMaxConfigFileBytes, LargestConfig,
                                [] {
                                    DoorConfig config;
                                    if (LoadConfigFile(kFile, config) != ConfigProblem::kNone)
                                        RaiseRunError(1);
                                }},
                      BoundCase{"LevelFile", kMaxLevelFileBytes, LargestLevels,
                                [] {
                                    CommandLevels levels;
                                    if (LoadLevelFile(kFile, levels) != LevelProblem::kNone)
                                        RaiseRunError(1);
                                }},
                      BoundCase{"ExplanationFile", kMaxExplanationFileBytes,
                                [] { return Lines(kMaxExplanationLines, std::string(76, 'e')); },
                                [] { ReadExplanationFile(kFile); }},
                      BoundCase{"DoorSys", MaxDropFileBytes(DropFileKind::kDoorSys),
                                [] {
                                    return Lines(kMaxTextDropFileLines,
                                                 std::string(kMaxDropLineWidth, 'n'));
                                },
                                [] { ReadDrop(DropFileKind::kDoorSys); }},
                      BoundCase{"LastUserBbs", MaxDropFileBytes(DropFileKind::kLastUser),
                                [] { return std::string(kMaxDropFileRecords * 618, '\0'); },
                                [] { ReadDrop(DropFileKind::kLastUser); }},
                      BoundCase{"LastUsDat", MaxDropFileBytes(DropFileKind::kLastUs),
                                [] { return std::string(kMaxDropFileRecords * 1077, '\0'); },
                                [] { ReadDrop(DropFileKind::kLastUs); }}),
    [](const ::testing::TestParamInfo<BoundCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ballotix
