/*
 * Checks how a booth file, plain text with one value per CRLF-ended line, becomes a BoothRecord
 * and goes back to text. Text usually goes through Load, which runs LoadBooth over an in-memory
 * file; the record is then compared field by field or given to Save to see the bytes SaveBooth
 * produces. Sample lines come from kSeasons or BoothLines and are joined by CrlfText. The last two
 * tests build booth paths from a DoorConfig, and the final one also reads and writes a real file
 * in a scratch directory.
 */
#include "door/records/booth_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/halt.h"
#include "door/records/config_file.h"
#include "tests/harness/door_test_util.h"
#include "tests/harness/session_harness.h"

namespace ballotix {
namespace {

using test::CrlfText;

// A booth file's text as if just opened.
TextInFile InFile(std::string data) {
    TextInFile file;
    file.data = std::move(data);
    return file;
}

// Starts from a default record, so a field that the text does not reach keeps its default or
// whatever LoadBooth puts there. A RunError from LoadBooth passes through to the caller.
BoothRecord Load(const std::string& data) {
    TextInFile file = InFile(data);
    BoothRecord booth;
    LoadBooth(file, booth);
    return booth;
}

// The file name is a dummy: the text is taken straight from file.data and CommitTextFile is not
// called.
std::string Save(const BoothRecord& booth) {
    TextOutFile file{"X.VTE", {}};
    SaveBooth(file, booth);
    return file.data;
}

// Counts line ends rather than lines, so text after the last CRLF would not be counted. The search
// resumes two characters on, past the pair just found.
int LineCount(const std::string& data) {
    int n = 0;
    for (size_t at = data.find("\r\n"); at != std::string::npos; at = data.find("\r\n", at + 2)) {
        ++n;
    }
    return n;
}

// Nine header lines in file order: name, creator, date, add-choice option, change-vote option,
// total votes, minimum access, question, choice count. Then comes one pair of lines per choice,
// votes before text. The total of 7 is the sum of 4 and 3.
const std::vector<std::string> kSeasons = {"Favourite season",
                                           "SAMPLE CALLER",
                                           "3-05-94",
                                           "no",
                                           "yes",
                                           "7",
                                           "0",
                                           "Which season do you like best?",
                                           "2",
                                           "4",
                                           "Summer",
                                           "3",
                                           "Winter"};

// Tests overwrite entries by index, so the order matters: 3 and 4 are the options, 5 the total
// votes, 6 the minimum access and 8 the choice count. The count is not derived from the pairs,
// which lets a test make the two disagree.
std::vector<std::string> BoothLines(const std::string& count, std::vector<std::string> pairs = {}) {
    std::vector<std::string> lines = {"Name", "Creator", "1-01-94",   "no", "no",
                                      "0",    "0",       "Question?", count};
    lines.insert(lines.end(), pairs.begin(), pairs.end());
    return lines;
}

TEST(BoothFileTest, SampleBoothReadsFieldByField) {
    const BoothRecord booth = Load(CrlfText(kSeasons));
    BoothRecord expected;
    expected.BoothName = "Favourite season";
    expected.Creator = "SAMPLE CALLER";
    expected.CreatedOn = "3-05-94";
    expected.AddChoiceText = "no";
    expected.ChangeVoteText = "yes";
    expected.TotalVotes = 7;
    expected.MinAccess = 0;
    expected.Question = "Which season do you like best?";
    expected.ChoiceCount = 2;
    expected.Choices[1] = {4, "Summer"};
    expected.Choices[2] = {3, "Winter"};
    expected.MayAddChoice = false;
    expected.MayChangeVote = true;
    EXPECT_EQ(booth, expected);
}

// Byte equality holds only for text already in the form Save writes: numbers without blanks, plus
// signs or hex, and texts no longer than their fields. The second file sits on the limits, with
// texts of 20, 35, 70 and 30 characters and the numbers -32768 and 2147483647.
TEST(BoothFileTest, FilesWithinTheLimitsRoundTripByteForByte) {
    const std::vector<std::vector<std::string>> files = {
        kSeasons,
        {std::string(20, 'B'), std::string(35, 'C'), "12-25-94", "yes", "no", "-3", "-32768",
         std::string(70, 'Q'), "3", "-1", std::string(30, 'T'), "2147483647", "", "0", "x"},
        BoothLines("0"),
        {"", "", "", "", "", "0", "0", "", "1", "0", ""},
    };
    for (const auto& lines : files) {
        SCOPED_TRACE(lines.front());
        const std::string data = CrlfText(lines);
        EXPECT_EQ(Save(Load(data)), data);
    }
}

// The flags are derived from the option texts by exact comparison, so "yes " with a trailing blank
// counts as no. The text itself is kept in the record, which is why saving gives back "YES" or an
// empty line instead of a normalised yes or no.
TEST(BoothFileTest, OptionsAreOnlyTheExactLowerCaseYes) {
    const struct {
        const char* text;
        bool yes;
    } cases[] = {{"yes", true}, {"Yes", false},  {"YES", false},
                 {"", false},   {"yes ", false}, {"no", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<std::string> lines = BoothLines("0");
        lines[3] = c.text;
        lines[4] = c.text;
        const std::string data = CrlfText(lines);
        const BoothRecord booth = Load(data);
        EXPECT_EQ(booth.MayAddChoice, c.yes);
        EXPECT_EQ(booth.MayChangeVote, c.yes);
        EXPECT_EQ(Save(booth), data);  // written back as it was
    }
}

// Field widths are 20 for the name, 35 for the creator, 8 for the date and both options, 70 for
// the question and 30 for a choice text. A longer line is cut but consumed whole, so the lines
// after it stay in step. The date "12-25-1994" therefore becomes "12-25-19", and saving writes the
// cut texts.
TEST(BoothFileTest, TextsAreCutToTheirFields) {
    const std::vector<std::string> lines = {std::string(25, 'n'),
                                            std::string(40, 'c'),
                                            "12-25-1994",
                                            "yes please",
                                            "no thanks",
                                            "0",
                                            "0",
                                            std::string(75, 'q'),
                                            "1",
                                            "5",
                                            std::string(33, 't')};
    const BoothRecord booth = Load(CrlfText(lines));
    EXPECT_EQ(booth.BoothName, std::string(20, 'n'));
    EXPECT_EQ(booth.Creator, std::string(35, 'c'));
    EXPECT_EQ(booth.CreatedOn, "12-25-19");
    EXPECT_EQ(booth.AddChoiceText, "yes plea");
    EXPECT_EQ(booth.ChangeVoteText, "no thank");
    EXPECT_EQ(booth.Question, std::string(70, 'q'));
    EXPECT_EQ(booth.Choices[1].Text, std::string(30, 't'));
    EXPECT_EQ(Save(booth), CrlfText({std::string(20, 'n'), std::string(35, 'c'), "12-25-19",
                                     "yes plea", "no thank", "0", "0", std::string(70, 'q'), "1",
                                     "5", std::string(30, 't')}));
}

// The reader skips blanks around a number, takes a plus sign and "$" hex, and stops at a blank,
// ignoring what follows: "$1F" gives 31 and "-4 votes" gives -4. Saving writes plain decimals, so
// such a file does not round trip byte for byte.
TEST(BoothFileTest, NumbersGoThroughTheNumberReader) {
    std::vector<std::string> lines = BoothLines("  2   choices", {"$1F", "One", "-4 votes", "Two"});
    lines[5] = "  12  ";
    lines[6] = "+20";
    const BoothRecord booth = Load(CrlfText(lines));
    EXPECT_EQ(booth.TotalVotes, 12);
    EXPECT_EQ(booth.MinAccess, 20);
    EXPECT_EQ(booth.ChoiceCount, 2);
    EXPECT_EQ(booth.Choices[1], (ChoiceEntry{31, "One"}));
    EXPECT_EQ(booth.Choices[2], (ChoiceEntry{-4, "Two"}));
    EXPECT_EQ(Save(booth), CrlfText({"Name", "Creator", "1-01-94", "no", "no", "12", "20",
                                     "Question?", "2", "31", "One", "-4", "Two"}));
}

TEST(BoothFileTest, BoothWithoutChoicesIsNineLines) {
    const BoothRecord booth = Load(CrlfText(BoothLines("0")));
    EXPECT_EQ(booth.ChoiceCount, 0);
    EXPECT_EQ(LineCount(Save(booth)), 9);
}

// The end of the file is not an error here: missing lines read as empty texts and zeros. A count
// of 3 with no pairs still yields three blank choices, and saving writes them out, 9 + 2 * 3 = 15
// lines.
TEST(BoothFileTest, ShortFileReadsEmptyFieldsAndZeros) {
    const BoothRecord booth = Load(CrlfText(BoothLines("3")));
    ASSERT_EQ(booth.ChoiceCount, 3);
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(booth.Choices[k], (ChoiceEntry{0, ""}));
    EXPECT_EQ(LineCount(Save(booth)), 15);

    const BoothRecord cut = Load(CrlfText({"Only a name", "Someone"}));
    BoothRecord expected;
    expected.BoothName = "Only a name";
    expected.Creator = "Someone";
    EXPECT_EQ(cut, expected);
    EXPECT_EQ(Load(""), BoothRecord{});
}

// Choices are numbered from 1, and the count is brought into the range 0 to kMaxChoices on
// loading. With 45 pairs, the ones past the table are dropped, and the saved file states the
// reduced count.
TEST(BoothFileTest, ChoiceCountOutsideTheTable) {
    std::vector<std::string> pairs;
    for (int k = 1; k <= 45; ++k) {
        pairs.push_back(std::to_string(k));
        pairs.push_back("Choice " + std::to_string(k));
    }
    const BoothRecord many = Load(CrlfText(BoothLines("45", pairs)));
    EXPECT_EQ(many.ChoiceCount, kMaxChoices);
    EXPECT_EQ(many.Choices[40], (ChoiceEntry{40, "Choice 40"}));
    EXPECT_EQ(LineCount(Save(many)), 9 + 2 * kMaxChoices);

    // A count below zero becomes 0, so the pair that follows it is not read into the table.
    const BoothRecord negative = Load(CrlfText(BoothLines("-1", {"5", "Ghost"})));
    EXPECT_EQ(negative.ChoiceCount, 0);
    EXPECT_EQ(negative.Choices[1], ChoiceEntry{});
    EXPECT_EQ(LineCount(Save(negative)), 9);

    // A record that says more than the table holds is written as the table.
    BoothRecord odd = many;
    odd.ChoiceCount = 500;
    EXPECT_EQ(Save(odd), Save(many));
}

// The first file fills five choices and the second only two. Entries 3 to 5 must return to their
// defaults, or votes of the old booth would linger behind the new count.
TEST(BoothFileTest, LoadingReplacesTheWholeRecord) {
    std::vector<std::string> pairs;
    for (int k = 1; k <= 5; ++k) {
        pairs.push_back("9");
        pairs.push_back("Old " + std::to_string(k));
    }
    BoothRecord booth;
    TextInFile first = InFile(CrlfText(BoothLines("5", pairs)));
    LoadBooth(first, booth);
    TextInFile second = InFile(CrlfText(kSeasons));
    second.pos = second.data.size();  // read from the start whatever was read before
    LoadBooth(second, booth);
    EXPECT_EQ(booth, Load(CrlfText(kSeasons)));
    EXPECT_EQ(booth.Choices[3], ChoiceEntry{});
}

// A failed load must leave the caller's record exactly as it was, even when the bad number comes
// after lines that were read well, as with "lots" in the first choice. "12x" fails because a
// letter touches the digits, whereas a blank would have ended the number. 99999999999 fails
// because it exceeds 32 bits.
TEST(BoothFileTest, BadNumberIsRunError106AndKeepsTheCurrentBooth) {
    const std::vector<std::vector<std::string>> files = {
        [] {
            auto l = BoothLines("0");
            l[5] = "seven";
            return l;
        }(),
        [] {
            auto l = BoothLines("0");
            l[6] = "12x";
            return l;
        }(),
        BoothLines("many"),
        BoothLines("1", {"lots", "Choice"}),
        BoothLines("99999999999"),
    };
    for (const auto& lines : files) {
        BoothRecord booth = Load(CrlfText(kSeasons));
        const BoothRecord before = booth;
        TextInFile file = InFile(CrlfText(lines));
        try {
            LoadBooth(file, booth);
            // Reached only if LoadBooth returned normally. ADD_FAILURE does not leave the test, so
            // the record is still compared below.
            ADD_FAILURE() << "no run-time error";
        } catch (const RunError& e) {
            EXPECT_EQ(e.number, 106);
        }
        EXPECT_EQ(booth, before);
    }
}

// The path is the data path, the booth's file name without its leading "!" mark, and ".VTE".
// Nothing is put between path and name, so the data path must already end in a backslash.
TEST(BoothFileTest, PathIsDataPathFileNameAndExtension) {
    DoorConfig config;
    config.booths[1] = {"!SEASON", "Mandatory"};
    config.booths[2] = {"COLOUR", "Plain"};
    EXPECT_EQ(BoothFilePath(config, 1), "SEASON.VTE");
    config.dataPath = "C:\\BBS\\BX\\";
    EXPECT_EQ(BoothFilePath(config, 1), "C:\\BBS\\BX\\SEASON.VTE");
    EXPECT_EQ(BoothFilePath(config, 2), "C:\\BBS\\BX\\COLOUR.VTE");
    // Opened by its whole path; shown cut to 80 characters.
    config.dataPath = std::string(75, 'D') + "\\";
    EXPECT_EQ(BoothFilePath(config, 2), std::string(75, 'D') + "\\COLOUR.VTE");
    // 75 letters and the backslash make 76 characters, which leaves room for only four of the file
    // name: "COLO".
    EXPECT_EQ(ShownBoothFilePath(config, 2), std::string(75, 'D') + "\\COLO");
}

// With no data path the result is the bare name "SEASON.VTE", which has to resolve to the scratch
// directory for both the read and the write.
TEST(BoothFileTest, EmptyDataPathMeansTheCurrentDirectory) {
    test::ScratchDir dir;
    dir.WriteLines("SEASON.VTE", kSeasons);
    DoorConfig config;
    config.booths[1] = {"!SEASON", ""};
    TextInFile file;
    // The open reports an error number, 0 for success, and does the failing outside LoadBooth, so
    // the test stops here rather than load from a file that is not open.
    ASSERT_EQ(OpenTextIn(file, BoothFilePath(config, 1)), 0);
    BoothRecord booth;
    LoadBooth(file, booth);
    EXPECT_EQ(booth.BoothName, "Favourite season");

    TextOutFile out{BoothFilePath(config, 1), {}};
    booth.TotalVotes = 8;
    SaveBooth(out, booth);
    // SaveBooth only gathers the text in out; this call puts it on disk and has to come before the
    // file is read back.
    CommitTextFile(out);
    std::vector<std::string> expected = kSeasons;
    expected[5] = "8";
    EXPECT_EQ(dir.Read("SEASON.VTE"), CrlfText(expected));
}

}  // namespace
}  // namespace ballotix
