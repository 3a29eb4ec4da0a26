#include "bulletin/bulletin_readers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/halt.h"
#include "tests/harness/session_harness.h"

namespace ballotix {
namespace {

namespace fs = std::filesystem;

// Sets the text and leaves the other members as they start out, so reading begins at the first
// byte and no file on disk is needed.
TextInFile InputOf(std::string data) {
    TextInFile input;
    input.data = std::move(data);
    return input;
}

// The last line gets its line end too. CrLf({"0", ""}) is therefore "0\r\n\r\n", a number followed
// by a line that exists but is empty, which is not the same as a file that stops after the number.
std::string CrLf(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += line + "\r\n";
    return out;
}

// The run-time error number the call raises, 0 when it raises none.
template <typename F>
int RunErrorOf(F&& f) {
    // Exceptions of other types are not caught here and make the calling test fail.
    try {
        f();
    } catch (const RunError& e) {
        return e.number;
    }
    return 0;
}

// By 0-based index, 3 is the data path and 8 the booth count. Tests replace index 8 to try other
// counts.
const std::vector<std::string> kConfigHead = {
    "2", "1", "100", "C:\\BBS\\VOTES\\", "X.LOG", "Board", "SYSOP", "0", "3"};

TEST(BulletinConfigTest, ReadsDataPathAndBoothCountFromTheFirstLines) {
    struct Case {
        std::string file;
        std::string dataPath;
        int16_t boothCount;
    } cases[] = {
        {CrLf(kConfigHead), "C:\\BBS\\VOTES\\", 3},
        // Bare LF line ends read the same.
        {"2\n1\n100\nDATA\\\nX.LOG\nB\nS\n0\n12\n", "DATA\\", 12},
        // The data path is used as written: no backslash is added.
        {CrLf({"2", "1", "100", "C:\\BBS\\VOTES", "", "", "", "0", "1"}), "C:\\BBS\\VOTES", 1},
        {CrLf({"2", "1", "100", "", "", "", "", "0", "  -2 booths"}), "", -2},
        {CrLf({"2", "1", "100", "", "", "", "", "0", "32767"}), "", 32767},
        // A file that ends early gives an empty path and no booths.
        {"2\r\n1\r\n", "", 0},
    };
    // Blanks before the count are skipped and a blank ends it, so "  -2 booths" reads as -2. The
    // value is 16 bits wide, which makes 32767 the highest one that fits.
    for (const Case& c : cases) {
        TextInFile input = InputOf(c.file);
        const BulletinConfig config = ReadBulletinConfig(input);
        EXPECT_EQ(config.dataPath, c.dataPath) << c.file;
        EXPECT_EQ(config.boothCount, c.boothCount) << c.file;
    }
}

TEST(BulletinConfigTest, BadBoothCountIsRunError106) {
    // A leading comment block is not skipped: its lines count, so line 9 is a comment line.
    const std::string commentFirst =
        CrLf({".---------------------------------------------.",
              "| *Ballotix* Version 3.50 Configuration File  |",
              "|------------* Config File Format *-----------|", "", "", "", "", "", "|", "2"});
    // The limits are tried one step outside the 16-bit range on both sides. "3x" fails although it
    // starts with a digit, because a number must be followed by a blank or the line end.
    for (const std::string& count :
         {std::string("three"), std::string("32768"), std::string("-32769"), std::string("3x")}) {
        std::vector<std::string> lines = kConfigHead;
        lines[8] = count;
        TextInFile input = InputOf(CrLf(lines));
        EXPECT_EQ(RunErrorOf([&] { ReadBulletinConfig(input); }), 106) << count;
    }
    TextInFile input = InputOf(commentFirst);
    EXPECT_EQ(RunErrorOf([&] { ReadBulletinConfig(input); }), 106);
}

TEST(BulletinConfigTest, BoothFileNameLeavesOutTheMandatoryMark) {
    // Each call uses up two lines, the name and its description, so the expectations below depend
    // on their order. Five pairs serve the first five calls and the sixth finds nothing left.
    TextInFile input = InputOf(
        CrLf({"SEASONS", "Seasons", "!RULES", "Rules", "A!B", "", "", "", "!", "Only the mark"}));
    EXPECT_EQ(ReadBoothFileName(input, "C:\\V\\"), "C:\\V\\SEASONS.vte");
    EXPECT_EQ(ReadBoothFileName(input, "C:\\V\\"), "C:\\V\\RULES.vte");
    // A mark is dropped only at the front of the name; one further in belongs to the name.
    EXPECT_EQ(ReadBoothFileName(input, ""), "A!B.vte");
    EXPECT_EQ(ReadBoothFileName(input, "D\\"), "D\\.vte");
    EXPECT_EQ(ReadBoothFileName(input, ""), ".vte");
    // Past the end of the configuration.
    EXPECT_EQ(ReadBoothFileName(input, "E\\"), "E\\.vte");
}

// By 0-based index, 1 is the creator, 2 the date, 5 the total of votes, 7 the question and 8 the
// number of choices. The pairs of votes and text start right after these nine lines.
const std::vector<std::string> kBoothHead = {"Favourite season",
                                             "SAMPLE CALLER",
                                             "3-05-94",
                                             "no",
                                             "yes",
                                             "7",
                                             "0",
                                             "Which season do you like best?",
                                             "2"};

TEST(BoothSummaryTest, ReadsCreatorDateVotesAndQuestion) {
    const std::string longCreator(50, 'C');
    const std::string question70(70, 'Q');
    std::vector<std::string> longer = kBoothHead;
    longer[1] = longCreator;
    longer[7] = question70 + "cut off";
    longer[5] = "  2147483647 votes";

    TextInFile input = InputOf(CrLf(kBoothHead));
    BoothSummary s = ReadBoothSummary(input);
    EXPECT_EQ(s.Creator, "SAMPLE CALLER");
    EXPECT_EQ(s.CreatedOn, "3-05-94");
    EXPECT_EQ(s.TotalVotes, 7);
    EXPECT_EQ(s.Question, "Which season do you like best?");
    EXPECT_TRUE(AtEof(input));

    input = InputOf(CrLf(longer));
    s = ReadBoothSummary(input);
    EXPECT_EQ(s.Creator, longCreator);  // whole line
    EXPECT_EQ(s.Question, question70);
    EXPECT_EQ(s.TotalVotes, 2147483647);  // the door's counts are 32-bit

    // A file that ends early: empty texts and 0, no error.
    input = InputOf("Title\r\nME\r\n");
    s = ReadBoothSummary(input);
    EXPECT_EQ(s.Creator, "ME");
    EXPECT_EQ(s.CreatedOn, "");
    EXPECT_EQ(s.TotalVotes, 0);
    EXPECT_EQ(s.Question, "");
}

TEST(BoothSummaryTest, BadNumberLinesAreRunError106) {
    struct Case {
        size_t line;  // 0-based
        std::string text;
    } cases[] = {
        {5, "seven"}, {5, "2147483648"}, {5, "-2147483649"}, {5, "7.5"}, {8, "two"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> lines = kBoothHead;
        lines[c.line] = c.text;
        TextInFile input = InputOf(CrLf(lines));
        EXPECT_EQ(RunErrorOf([&] { ReadBoothSummary(input); }), 106) << c.text;
    }
    // Lines 1, 4, 5 and 7 are skipped unread, whatever they hold.
    std::vector<std::string> lines = kBoothHead;
    lines[6] = "not a level";
    TextInFile input = InputOf(CrLf(lines));
    EXPECT_EQ(RunErrorOf([&] { ReadBoothSummary(input); }), 0);
}

// The summary is read first for its effect on the position: without it the title line would be
// taken for the votes of the first choice.
std::vector<BulletinChoice> ChoicesOf(const std::string& file) {
    TextInFile input = InputOf(file);
    ReadBoothSummary(input);
    std::vector<BulletinChoice> choices;
    BulletinChoice choice;
    while (ReadNextChoice(input, choice)) choices.push_back(choice);
    return choices;
}

TEST(BoothChoicesTest, ReadsPairsToTheEndOfTheFile) {
    const std::string head = CrLf(kBoothHead);
    const std::string text70(70, 'x');
    struct Case {
        std::string tail;
        std::vector<std::pair<int, std::string>> expected;
    } cases[] = {
        {CrLf({"4", "Summer", "3", "Winter"}), {{4, "Summer"}, {3, "Winter"}}},
        // More pairs than ChoiceCount says: all are read.
        {CrLf({"1", "A", "2", "B", "3", "C"}), {{1, "A"}, {2, "B"}, {3, "C"}}},
        {"", {}},
        {"5\r\nNo line end", {{5, "No line end"}}},
        {CrLf({"-3", text70 + "tail"}), {{-3, text70}}},
        // Counts of 32,768 and more, as the door writes them.
        {CrLf({"32768", "A", "-2147483648", "B"}), {{32768, "A"}, {INT32_MIN, "B"}}},
        // A last choice with an empty text is still a choice ...
        {CrLf({"0", ""}), {{0, ""}}},
        // ... but blank lines at the end are none.
        {CrLf({"1", "A", "", "  "}), {{1, "A"}}},
        {"1\nA\n2\nB\n", {{1, "A"}, {2, "B"}}},
    };
    for (const Case& c : cases) {
        const std::vector<BulletinChoice> choices = ChoicesOf(head + c.tail);
        ASSERT_EQ(choices.size(), c.expected.size()) << c.tail;
        for (size_t i = 0; i < choices.size(); ++i) {
            EXPECT_EQ(choices[i].Votes, c.expected[i].first) << c.tail;
            EXPECT_EQ(choices[i].Text, c.expected[i].second) << c.tail;
        }
    }
}

TEST(BoothChoicesTest, BadVotesAreRunError106) {
    for (const std::string& votes :
         {std::string("many"), std::string("2147483648"), std::string("Summer")}) {
        const std::string file = CrLf(kBoothHead) + CrLf({"1", "A", votes, "B"});
        EXPECT_EQ(RunErrorOf([&] { ChoicesOf(file); }), 106) << votes;
    }
}

TEST(BoothInputTest, FindsTheBoothFileWithoutRegardToCase) {
    test::ScratchDir dir;
    // The text ends at the end-of-file character that DOS editors leave.
    dir.WriteRaw("VOTE.VTE",
                 "x\r\n\x1a"
                 "9\r\nJunk\r\n");
    // Directory and file are both in mixed case, so SUB\OTHER.vte is found only if each part of
    // the path is matched without regard to case.
    dir.WriteRaw("sub/Other.Vte", "y\r\n");
    dir.WriteRaw("lower.vte", "z\r\n");
    fs::create_directory(fs::path(dir.path()) / "ADIR.VTE");
    struct Case {
        std::string name;
        bool opens;
        std::string data;
    } cases[] = {
        {"VOTE.vte", true, "x\r\n"},       {"vote.vte", true, "x\r\n"},
        {"SUB\\OTHER.vte", true, "y\r\n"}, {"LOWER.vte", true, "z\r\n"},
        {"lower.vte", true, "z\r\n"},      {"MISSING.vte", false, ""},
        {"NODIR\\VOTE.vte", false, ""},    {"ADIR.vte", false, ""},
    };
    for (const Case& c : cases) {
        TextInFile input;
        // Zero means opened. For a failure the test does not fix which code is returned.
        EXPECT_EQ(OpenBoothInput(input, c.name) == 0, c.opens) << c.name;
        if (c.opens) {
            // VOTE.VTE must give "x\r\n" alone, without the end-of-file character or the lines
            // behind it.
            EXPECT_EQ(input.data, c.data) << c.name;
        }
    }
}

}  // namespace
}  // namespace ballotix
