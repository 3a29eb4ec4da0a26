// The explanation: typing with word wrap, the line editor's commands, the file, the number
// prompt, and the 99-line limit.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "door/manage/explanation_editor.h"
#include "door/manage/explanation_file.h"
#include "door/manage/read_number_in_range.h"
#include "door/records/config_file.h"
#include "door/session/door_context.h"
#include "term/caller_io.h"
#include "term/colors.h"
#include "tests/harness/manage_test_util.h"

namespace ballotix {
namespace {

using test::Count;
using test::CrlfText;
using test::SessionHarness;
using test::Visible;
using Lines = std::vector<std::string>;

// Lines are stored from index 1, so the loop runs from 1 through count and leaves slot 0 out. The
// vector form lets a test compare a whole text with one ==.
Lines TextLines(const ExplanationText& text) {
    Lines lines;
    for (int i = 1; i <= text.count; ++i) lines.push_back(text.lines[i]);
    return lines;
}

// The increment comes before the index, so the first string lands in lines[1] and count ends as
// the number of lines. Nothing here checks the size; callers must stay within the 99 lines a text
// holds.
ExplanationText MakeText(const Lines& lines) {
    ExplanationText text;
    for (const std::string& line : lines) text.lines[++text.count] = line;
    return text;
}

// For n = 2 this gives "L1\rL2\r". There is no closing empty Enter, so the entry stays open for
// more keys unless n reaches the limit of 99.
std::string NumberedLines(int n) {
    std::string keys;
    for (int i = 1; i <= n; ++i) keys.append("L").append(std::to_string(i)).append("\r");
    return keys;
}

class ExplanationTest : public ::testing::Test {
  public:
    SessionHarness h;
    DoorContext& ctx = h.ctx;
    void SetUp() override {
        h.ConnectCaller("Tom Jones", 10);
        ctx.term.AnsiEnabled = false;
    }
    void Run(std::string_view keys, const std::function<void()>& body) {
        h.script.Type(keys);
        ASSERT_EQ(h.Call(body), 0) << Visible(h.port.sent);
        EXPECT_TRUE(h.script.keys.empty()) << Visible(h.port.sent);
    }
    ExplanationText Typed(std::string_view keys) {
        ExplanationText text;
        Run(keys, [&] { EnterExplanationText(CallerIoOf(ctx.term), text, EntryMode::kNew, 1); });
        return text;
    }
    void Edit(std::string_view keys, ExplanationText& text,
              NumberMessages messages = NumberMessages::kLightRed) {
        Run(keys, [&] { ExplanationEditor(CallerIoOf(ctx.term), "BOOTH.DOC", text, messages); });
    }
};

// ---- Typing ----

struct TypingCase {
    // Also becomes the last part of the gtest test name, so it may hold only letters, digits and
    // underscores and must be unique within the suite.
    std::string name;
    std::string keys;
    Lines lines;
};
// gtest finds this function through the argument's type; without it a failing case would be
// printed as raw bytes.
void PrintTo(const TypingCase& c, std::ostream* os) {
    *os << c.name;
}

class TypingTest : public ExplanationTest, public ::testing::WithParamInterface<TypingCase> {};

TEST_P(TypingTest, StoredLines) {
    const TypingCase& c = GetParam();
    const ExplanationText text = Typed(c.keys);
    EXPECT_EQ(TextLines(text), c.lines) << Visible(h.port.sent);
}

// A wrapping line holds 75 characters, and the 76th forces the break. With 70 x, a blank and
// "hello", the o is number 76, so the whole word moves down. With 72 x and "-yes", the s is number
// 76 and the break falls after the hyphen. With no blank or hyphen, as here, the line stays at 75
// and "bc" starts the next one.
const std::string k75(75, 'a');
INSTANTIATE_TEST_SUITE_P(
    Explanation, TypingTest,
    ::testing::Values(
        TypingCase{"RunWithoutBreakKeeps75", k75 + "bc\r\r", {k75, "bc"}},
        TypingCase{"WordAcrossColumn75MovesWhole",
                   std::string(70, 'x') + " hello world\r\r",
                   {std::string(70, 'x'), "hello world"}},
        TypingCase{"HyphenStaysOnTheFirstLine",
                   std::string(72, 'x') + "-yes\r\r",
                   {std::string(72, 'x') + "-", "yes"}},
        TypingCase{"BlankAtTheBreakIsNotStored",
                   std::string(74, 'a') + " b\r\r",
                   {std::string(74, 'a'), "b"}},
        TypingCase{"TwoLinesThenEnterCountTwo", "one\rtwo\r\r", {"one", "two"}},
        TypingCase{"EnterAtOnceGivesNothing", "\r", {}},
        TypingCase{"BackspaceNeverReachesThePreviousLine", "ab\r\b\bc\r\r", {"ab", "c"}},
        TypingCase{"BackspaceRemovesTheLastCharacter", "abx\bc\r\r", {"abc"}},
        TypingCase{"DeleteEditsLikeBackspace", "abcd\x7f\bx\r\r", {"abx"}},
        TypingCase{"ZeroByteAndTheNextKeyAreIgnored", std::string("a\0Xb\r\r", 6), {"ab"}},
        TypingCase{"NinetyNineLinesThenTheEntryEnds", NumberedLines(99) + "z",
                   [] {
                       // Expects L1 to L99. The Enter after L99 ends the entry without an empty
                       // line; the z behind it is still read, since Run allows no key to be left
                       // over, but it is stored nowhere.
                       Lines lines;
                       for (int i = 1; i <= 99; ++i)
                           lines.push_back(std::string("L").append(std::to_string(i)));
                       return lines;
                   }()},
        TypingCase{"LastLineDoesNotWrapIntoALineHundred",
                   NumberedLines(98) + std::string(80, 'w') + "\rz",
                   [] {
                       Lines lines;
                       for (int i = 1; i <= 98; ++i)
                           lines.push_back(std::string("L").append(std::to_string(i)));
                       lines.push_back(std::string(76, 'w'));
                       return lines;
                   }()}),
    [](const auto& info) { return info.param.name; });

TEST_F(ExplanationTest, WrapWipesTheMovedWordAndShowsItOnTheNextLine) {
    Typed(std::string(70, 'x') + " hello\r\r");
    EXPECT_NE(
        h.port.sent.find(std::string(70, 'x') + " hell\b \b\b \b\b \b\b \b\r\n2> hello\r\n3> "),
        std::string::npos)
        << Visible(h.port.sent);
}

TEST_F(ExplanationTest, ContinueOnAnEmptyTextStartsAtLineOne) {
    ExplanationText text;
    Edit("Cfirst\r\rAy", text);
    EXPECT_EQ(TextLines(text), Lines{"first"});
    EXPECT_NE(h.port.sent.find("\r\n1> first\r\n2> "), std::string::npos) << Visible(h.port.sent);
}

TEST_F(ExplanationTest, ContinueGoesOnAtTheEndOfTheLastLine) {
    ExplanationText text = MakeText({"one", "two"});
    Edit("C more\r\rAy", text);
    // The extra parentheses are needed because the preprocessor would otherwise split the macro
    // argument at the comma inside the braces.
    EXPECT_EQ(TextLines(text), (Lines{"one", "two more"}));
    EXPECT_NE(h.port.sent.find("1> one\r\n2> two more"), std::string::npos) << Visible(h.port.sent);
}

// ---- Line commands ----

struct CommandCase {
    std::string name;
    Lines before;
    std::string keys;  // ends the editor with A, y
    Lines after;
    // Each string must occur somewhere in the output; their order is not checked, and an empty
    // list checks nothing.
    std::vector<std::string> shown;
};
void PrintTo(const CommandCase& c, std::ostream* os) {
    *os << c.name;
}

class CommandTest : public ExplanationTest, public ::testing::WithParamInterface<CommandCase> {};

// Most line commands ask again after each change, so their keys need a 0 to get back to the menu.
// In DeleteAfterYes, "D2\ry" removes b, "1\rn" then declines to remove a, and "0\r" quits, leaving
// a and c. An empty search, an empty replacement or an empty line ends the command without the 0.
TEST_P(CommandTest, TextAfterTheCommand) {
    const CommandCase& c = GetParam();
    ExplanationText text = MakeText(c.before);
    Edit(c.keys, text);
    EXPECT_EQ(TextLines(text), c.after) << Visible(h.port.sent);
    for (const std::string& s : c.shown) {
        EXPECT_NE(h.port.sent.find(s), std::string::npos) << s << "\n" << Visible(h.port.sent);
    }
    // Commands change the text in memory only, and since every case leaves by aborting, no
    // document may appear on disk.
    EXPECT_FALSE(h.dir.Exists("BOOTH.DOC"));
}

// Longer than the 74 characters that a replaced or inserted line keeps, so the cut shows in the
// result. Editing has a different limit: after 70 e and 20 y typed for the X, the new line is
// shown with 80 characters but stored with 76.
const std::string k80(80, 'r');
INSTANTIATE_TEST_SUITE_P(
    Explanation, CommandTest,
    ::testing::Values(
        CommandCase{
            "EditWithEmptyReplacementRemovesAndEnds",
            {"the cat sat on the cat"},
            "E1\rcat \r\rAy",
            {"the sat on the cat"},
            {"Line #1 reads:\r\nthe cat sat on the cat\r\n", "New Line:\r\nthe sat on the cat"}},
        CommandCase{"EditReplacesTheFirstOccurrenceAndAsksAgain",
                    {"a cat and a cat", "two"},
                    "E1\rcat\rdog\r0\rAy",
                    {"a dog and a cat", "two"},
                    {"Edit a line: lets you replace a string in a chosen line."}},
        CommandCase{
            "EditSearchNotFound", {"one"}, "E1\rzz\rx\r0\rAy", {"one"}, {"String not found!"}},
        CommandCase{"EditResultKeeps76",
                    {std::string(70, 'e') + "X"},
                    "E1\rX\r" + std::string(20, 'y') + "\r0\rAy",
                    {std::string(70, 'e') + std::string(6, 'y')},
                    {"New Line:\r\n" + std::string(70, 'e') + std::string(10, 'y') + "\r\n"}},
        CommandCase{"EmptySearchEndsTheEdit", {"one"}, "E1\r\rAy", {"one"}, {}},
        CommandCase{"ReplaceKeeps74",
                    {"a", "b"},
                    "R2\r" + k80 + "\r0\rAy",
                    {"a", k80.substr(0, 74)},
                    {"Enter Replacement Line:"}},
        CommandCase{"EmptyReplacementLineEndsTheCommand", {"a"}, "R1\r\rAy", {"a"}, {}},
        CommandCase{"InsertTakesThePlaceOfTheLineAndKeeps74",
                    {"a", "b"},
                    "I2\r" + k80 + "\r0\rAy",
                    {"a", k80.substr(0, 74), "b"},
                    {"Enter line to insert [1-2, 0=Quit]: "}},
        CommandCase{"DeleteAfterYes",
                    {"a", "b", "c"},
                    "D2\ry1\rn0\rAy",
                    {"a", "c"},
                    {"Are you sure you want to delete it? [y,N]: "}},
        CommandCase{"OutOfRangeNumberAsksAgain",
                    {"a", "b"},
                    "D3\rDx\r0\rAy",
                    {"a", "b"},
                    {"Incorrect Value!", "Incorrect Input!"}},
        CommandCase{"EmptyTextAcceptsOnlyZero",
                    {},
                    "E1\r0\rAy",
                    {},
                    {"Enter line to edit [1-0, 0=Quit]: ", "Incorrect Value!"}},
        CommandCase{"UnknownKey", {"a"}, "ZAy", {"a"}, {"(Z) not understood!"}},
        CommandCase{"ListShowsNumberedLines", {"a", "b"}, "L Ay", {"a", "b"}, {"1> a\r\n2> b\r\n"}},
        CommandCase{
            "AbortAnsweredNoStays", {"a"}, "AnAy", {"a"}, {"Abort this explanation? [y,N]: No"}}),
    [](const auto& info) { return info.param.name; });

TEST_F(ExplanationTest, InsertIntoNinetyNineLinesIsRefused) {
    Lines lines;
    for (int i = 1; i <= 99; ++i) lines.push_back(std::string("L").append(std::to_string(i)));
    ExplanationText text = MakeText(lines);
    Edit("IAy", text);
    EXPECT_EQ(TextLines(text), lines);
    EXPECT_NE(h.port.sent.find("The explanation holds 99 lines already; no line can be inserted."),
              std::string::npos)
        << Visible(h.port.sent);
}

TEST_F(ExplanationTest, NumberMessagesInLightRedOnlyWhenAsked) {
    ctx.term.AnsiEnabled = true;
    ExplanationText text = MakeText({"a"});
    Edit("D5\r0\rAy", text, NumberMessages::kLightRed);
    EXPECT_NE(h.port.sent.find(CodeLRed(ctx.term) + "Incorrect Value!"), std::string::npos);
    // Without this the red message of the first run would still be in the output and the last
    // check would fail.
    h.port.sent.clear();
    Edit("D5\r0\rAy", text, NumberMessages::kCurrentColor);
    // Proves that the message was sent at all; the check for missing red below would otherwise
    // pass on silence.
    EXPECT_NE(h.port.sent.find("Incorrect Value!"), std::string::npos);
    EXPECT_EQ(h.port.sent.find(CodeLRed(ctx.term) + "Incorrect Value!"), std::string::npos);
}

// ---- Saving and loading ----

TEST_F(ExplanationTest, SaveWritesTheLinesWithoutControlCharacters) {
    // Only the control bytes 0x1b and 0x07 are removed. The printable rest of the escape sequence,
    // "[2J", stays in the saved line.
    ExplanationText text = MakeText({"plain", "with \x1b[2J escape\x07"});
    Edit("S", text);
    EXPECT_EQ(h.dir.Read("BOOTH.DOC"), CrlfText({"plain", "with [2J escape"}));
    EXPECT_NE(h.port.sent.find("Writing file BOOTH.DOC...Finished!\r\n"), std::string::npos);
}

TEST_F(ExplanationTest, SaveOfAnEmptyTextWritesAnEmptyFile) {
    ExplanationText text;
    Edit("S", text);
    // Existence is checked separately, so that a file of zero bytes is not confused with no file.
    EXPECT_TRUE(h.dir.Exists("BOOTH.DOC"));
    EXPECT_EQ(h.dir.Read("BOOTH.DOC"), "");
}

TEST_F(ExplanationTest, OverwriteQuestionNoKeepsTheOldFile) {
    h.dir.WriteRaw("BOOTH.DOC", "old\r\n");
    ExplanationText text = MakeText({"new"});
    // Answering n leaves the editor as well, since no further keys are needed, and the old
    // document keeps its content.
    Edit("Sn", text);
    EXPECT_EQ(h.dir.Read("BOOTH.DOC"), "old\r\n");
    EXPECT_NE(h.port.sent.find("This description already exist! Overwrite it? [Y,n]: No"),
              std::string::npos);
    h.port.sent.clear();
    Edit("Sy", text);
    EXPECT_EQ(h.dir.Read("BOOTH.DOC"), "new\r\n");
}

TEST_F(ExplanationTest, AbortWritesNothing) {
    ExplanationText text = MakeText({"new"});
    Edit("Ay", text);
    EXPECT_FALSE(h.dir.Exists("BOOTH.DOC"));
}

TEST_F(ExplanationTest, LoadCutsLinesAndKeeps99) {
    std::string bytes = std::string(80, 'c') + "\r\n";
    for (int i = 2; i <= 120; ++i) bytes.append("L").append(std::to_string(i)).append("\r\n");
    h.dir.WriteRaw("LONG.DOC", bytes);
    ExplanationText text;
    Run("", [&] { LoadExplanation(CallerIoOf(ctx.term), "LONG.DOC", text); });
    ASSERT_EQ(text.count, 99);
    EXPECT_EQ(text.lines[1], std::string(76, 'c'));
    EXPECT_EQ(text.lines[99], "L99");
    EXPECT_NE(h.port.sent.find("Loading document...OK.\r\n"
                               "Only the first 99 lines were loaded; 21 more are left out.\r\n"),
              std::string::npos)
        << Visible(h.port.sent);
}

TEST_F(ExplanationTest, LoadOfAnEmptyFileGivesOneEmptyLine) {
    h.dir.WriteRaw("EMPTY.DOC", "");
    ExplanationText text;
    Run("", [&] { LoadExplanation(CallerIoOf(ctx.term), "EMPTY.DOC", text); });
    EXPECT_EQ(TextLines(text), Lines{""});
}

TEST_F(ExplanationTest, LoadOfAMissingFileSaysSoAndKeepsTheText) {
    ExplanationText text = MakeText({"kept"});
    Run("", [&] { LoadExplanation(CallerIoOf(ctx.term), "gone.doc", text); });
    EXPECT_EQ(TextLines(text), Lines{"kept"});
    EXPECT_EQ(h.port.sent, "File GONE.DOC not found.\r\n");
}

// Only the leading "!" is dropped and ".DOC" added; the letters keep their case, as "Pets" shows.
TEST(ExplanationFileName, BoothNameWithoutItsMark) {
    EXPECT_EQ(ExplanationFileName(BoothEntry{"!VOTE", "x"}), "VOTE.DOC");
    EXPECT_EQ(ExplanationFileName(BoothEntry{"VOTE", "x"}), "VOTE.DOC");
    EXPECT_EQ(ExplanationFileName("Pets"), "Pets.DOC");
}

// ---- The number prompt ----

struct NumberCase {
    std::string name;
    std::string keys;
    EmptyAnswer empty;
    int32_t min, max;
    // The number typed, or -1 for an allowed empty answer, or -3 for a refused one. In a range
    // that reaches below zero these codes can also be real answers: -2 comes back as -2.
    int32_t result;
    // For an answer that is no number, the text depends on whether 0 lies in the range: "ab" gives
    // "Incorrect Input!" for 0 to 5 but "Incorrect Value!" for 1 to 5. A refused empty answer
    // follows the same pattern.
    std::string message;  // "" for none
};
void PrintTo(const NumberCase& c, std::ostream* os) {
    *os << c.name;
}

class NumberTest : public ExplanationTest, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(NumberTest, ResultAndMessage) {
    const NumberCase& c = GetParam();
    int32_t result = 0;
    Run(c.keys, [&] {
        result = ReadNumberInRange(CallerIoOf(ctx.term), "Number:", c.empty, c.min, c.max,
                                   NumberMessages::kCurrentColor);
    });
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(h.port.sent.rfind("Number: ", 0), 0u) << Visible(h.port.sent);
    EXPECT_EQ(Count(h.port.sent, "Incorrect Value!"), c.message == "Incorrect Value!" ? 1u : 0u);
    EXPECT_EQ(Count(h.port.sent, "Incorrect Input!"), c.message == "Incorrect Input!" ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Explanation, NumberTest,
    ::testing::Values(
        NumberCase{"EmptyAllowed", "\r", EmptyAnswer::kAllowed, 0, 5, -1, ""},
        NumberCase{"EmptyRefusedWithZeroInRange", "\r", EmptyAnswer::kRefused, 0, 5, -3,
                   "Incorrect Input!"},
        NumberCase{"EmptyRefusedWithZeroOutside", "\r", EmptyAnswer::kRefused, 1, 5, -3,
                   "Incorrect Value!"},
        NumberCase{"NotANumberZeroInRange", "ab\r", EmptyAnswer::kAllowed, 0, 5, -3,
                   "Incorrect Input!"},
        NumberCase{"NotANumberZeroOutside", "ab\r", EmptyAnswer::kAllowed, 1, 5, -3,
                   "Incorrect Value!"},
        NumberCase{"AboveTheRange", "7\r", EmptyAnswer::kAllowed, 0, 5, -3, "Incorrect Value!"},
        NumberCase{"InRange", "5\r", EmptyAnswer::kAllowed, 0, 5, 5, ""},
        NumberCase{"NegativeWithoutRange", "-2\r", EmptyAnswer::kAllowed, INT32_MIN, INT32_MAX, -2,
                   ""},
        NumberCase{"FiveCharactersAtMost", "123456\r", EmptyAnswer::kAllowed, 0, 99999, 12345, ""},
        NumberCase{"HexIsNoDecimal", "$10\r", EmptyAnswer::kAllowed, 0, 99, -3,
                   "Incorrect Input!"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace ballotix
