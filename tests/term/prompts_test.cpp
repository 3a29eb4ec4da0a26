#include "term/prompts.h"
#include "term/caller_io.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "term/terminal.h"
#include "tests/harness/term_test_util.h"
#include "tests/harness/terminal_harness.h"

namespace ballotix {
namespace {

using test::Esc;
using test::PressAnyKeyText;
using test::TerminalHarness;
using test::Visible;

const std::string kBackBlack = Esc("0;40");
// A finished line input resets the attribute before it sends CR LF, so the order of the two parts
// matters in each comparison.
const std::string kLineEnd = kBackBlack + "\r\n";

// Builds the bytes expected for an empty input field. Each blank carries its own attribute
// sequence, then as many backspaces bring the cursor back to the first cell. The closing 1;37 sets
// only the foreground, so typed text keeps the field's background. Field(2) is two coloured
// blanks, two backspaces and that sequence.
std::string Field(int width) {
    std::string field;
    for (int i = 0; i < width; ++i) field += Esc("1;44") + " ";
    return field + std::string(static_cast<size_t>(width), '\b') + Esc("1;37");
}

class PromptTest : public ::testing::Test {
  protected:
    TerminalHarness h;
    // A reference into h, so h must stay declared above it: members are initialised in the order
    // of their declaration.
    Terminal& t = h.term;
};

// --- The key-wait loop

TEST_F(PromptTest, PromptKeyAppendsOneBlankAndReturnsTheKeyAsTyped) {
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"Choice", "Choice "}, {"Choice ", "Choice "}, {"", ""}, {"a:", "a: "}};
    for (const auto& [prompt, shown] : cases) {
        h.script.Type("q");
        EXPECT_EQ(PromptKey({t, 1}, prompt), 'q') << prompt;
        EXPECT_EQ(h.TakeSent(), shown);
    }
}

TEST_F(PromptTest, PromptKeySleepsInTheWaitAndRunsTheHooksInOrder) {
    std::vector<std::string> events;
    t.hooks.KeyWaitHook = [&](int16_t channel) {
        events.push_back("hook " + std::to_string(channel));
    };
    t.hooks.updateStatusClock = [&] { events.push_back("clock"); };
    auto serve = t.waitForInput;
    t.waitForInput = [&](int maxMs) {
        events.push_back("wait " + std::to_string(maxMs));
        serve(maxMs);
    };
    h.script.Type("k");
    EXPECT_EQ(PromptKey({t, 1}, ""), 'k');
    EXPECT_EQ(events, (std::vector<std::string>{"hook 1", "wait -1", "hook 1", "clock"}));
}

TEST_F(PromptTest, LocalKeysComeBeforeTheCallersAndExtendedKeysGoToTheSysOp) {
    std::vector<int> scans;
    t.hooks.sysOpKeyHandler = [&](uint8_t scan) { scans.push_back(scan); };
    h.port.incoming.push_back('r');
    PushKeyWord(t.localKeys, 'l');
    EXPECT_EQ(PromptKey({t, 1}, ""), 'l');
    EXPECT_EQ(PromptKey({t, 1}, ""), 'r');

    // A function key during a prompt is handled and the prompt keeps waiting.
    h.script.PressExtended(59);
    h.script.PressExtended(35);
    h.script.TypeRemote("x");
    EXPECT_EQ(PromptKey({t, 1}, "Go"), 'x');
    EXPECT_EQ(scans, (std::vector<int>{59, 35}));
    EXPECT_EQ(h.TakeSent(), "Go ");
}

TEST_F(PromptTest, EveryKeyWaitRestartsTheInactivityStopwatch) {
    std::vector<int> idleMinutes;  // slot 10 as the hook sees it
    t.hooks.KeyWaitHook = [&](int16_t) {
        int16_t remaining = 0, elapsed = 0;
        ReadStopwatch(t.stopwatch, *t.clock, 10, 0, remaining, elapsed,
                      StopwatchRead::kElapsedOnly);
        idleMinutes.push_back(elapsed);
    };
    h.script.Pause(3 * 60 * 1000);
    h.script.Type("a");
    h.script.Type("b");
    PromptKey({t, 1}, "");
    EXPECT_EQ(idleMinutes.front(), 0);
    EXPECT_EQ(idleMinutes.back(), 3);
    idleMinutes.clear();
    PromptKey({t, 1}, "");
    EXPECT_EQ(idleMinutes, (std::vector<int>{0, 0}));
}

// --- Line input

struct LineCase {
    // One row for either line input test; what labels the row in a failure message.
    const char* what;
    const char* keys;
    int maxLen;
    // Used by the InputLine test only: InputLineAlt takes no such argument, and its test expects a
    // field in each row.
    InputField field;
    std::string result;
    std::string sent;  // after the prompt (and the field)
};

TEST_F(PromptTest, InputLineEditsAndEchoes) {
    const std::string longLine = std::string(256, 'w') + "\r";
    const std::vector<LineCase> cases = {
        {"Enter alone", "\r", 10, InputField::kNone, "", kLineEnd},
        {"backspace", "ab\b\bc\r", 10, InputField::kNone, "c", "ab\b \b\b \bc" + kLineEnd},
        {"backspace on empty keeps the room", "\b\bab\r", 2, InputField::kNone, "ab",
         "ab" + kLineEnd},
        {"LF ignored and takes no room", "a\nb\n\r", 2, InputField::kNone, "ab", "ab" + kLineEnd},
        {"ninth key ignored", "123456789\r", 8, InputField::kNone, "12345678",
         "12345678" + kLineEnd},
        {"room again after a backspace", "123456789\bxy\r", 8, InputField::kNone, "1234567x",
         "12345678\b \bx" + kLineEnd},
        {"DEL erases like backspace", "ab\x7f\r", 8, InputField::kNone, "a", "ab\b \b" + kLineEnd},
        {"case kept", "Tom Jones\r", 20, InputField::kNone, "Tom Jones", "Tom Jones" + kLineEnd},
        {"Ctrl-X starts over",
         "ab\x18"
         "c\r",
         10, InputField::kNone, "c", "ab^X" + kLineEnd + "Name: c" + kLineEnd},
        {"Ctrl-X redraws the field", "a\x18\r", 3, InputField::kShown, "",
         "a^X" + kLineEnd + "Name: " + Field(3) + kLineEnd},
        {"a line holds 255 at the most", longLine.c_str(), 300, InputField::kNone,
         longLine.substr(0, 255), longLine.substr(0, 255) + kLineEnd},
    };
    for (const LineCase& c : cases) {
        TerminalHarness fresh;
        fresh.script.Type(c.keys);
        const std::string text = InputLine({fresh.term, 1}, "Name:", c.maxLen, c.field);
        EXPECT_EQ(Visible(text), Visible(c.result)) << c.what;
        const std::string head = "Name: " + (c.field == InputField::kShown ? Field(c.maxLen) : "");
        EXPECT_EQ(Visible(fresh.TakeSent()), Visible(head + c.sent)) << c.what;
        EXPECT_TRUE(fresh.script.keys.empty()) << c.what;
    }
}

TEST_F(PromptTest, InputLineAltTakesNumbersOrOneKeyCommands) {
    const std::vector<LineCase> cases = {
        {"number", "12\r", 2, InputField::kShown, "12", "12" + kLineEnd},
        {"letter ends at once", "a", 2, InputField::kShown, "A", "A\r" + kLineEnd},
        {"letter after 1..9 refused", "1a\r", 2, InputField::kShown, "1", "1" + kLineEnd},
        {"letter after 0 taken", "0a", 2, InputField::kShown, "0A", "0A\r" + kLineEnd},
        {"equals ends at once", "=", 2, InputField::kShown, "=", "=\r" + kLineEnd},
        {"no length limit", "12345\r", 2, InputField::kShown, "12345", "12345" + kLineEnd},
        {"backspace, then a letter is fine", "1\bq", 2, InputField::kShown, "Q",
         "1\b \bQ\r" + kLineEnd},
        {"Ctrl-X: the field is not redrawn",
         "1\x18"
         "2\r",
         2, InputField::kShown, "2", "1\x18\r\nCmd: 2" + kLineEnd},
    };
    for (const LineCase& c : cases) {
        TerminalHarness fresh;
        fresh.script.Type(c.keys);
        EXPECT_EQ(InputLineAlt({fresh.term, 1}, "Cmd:", c.maxLen), c.result) << c.what;
        EXPECT_EQ(Visible(fresh.TakeSent()), Visible("Cmd: " + Field(2) + c.sent)) << c.what;
        EXPECT_TRUE(fresh.script.keys.empty()) << c.what;
    }
}

TEST_F(PromptTest, WithAnsiOffNoEscapeIsEverSent) {
    t.AnsiEnabled = false;
    h.script.Type("ab\x18xy\r");
    EXPECT_EQ(InputLine({t, 1}, "Name", 5, InputField::kShown), "xy");
    h.script.Type(
        "1\x18"
        "7\r");
    EXPECT_EQ(InputLineAlt({t, 1}, "Cmd", 2), "7");
    h.script.Type("y ");
    EXPECT_TRUE(AskContinue(CallerIoOf(t), DefaultAnswer::kNo));
    PressAnyKey(CallerIoOf(t));
    const std::string sent = h.TakeSent();
    EXPECT_EQ(sent.find('\x1b'), std::string::npos) << Visible(sent);
    EXPECT_EQ(sent.substr(0, 14), "Name ab^X\r\nNam");
    DrawInputField({t, 1}, 8);
    EXPECT_EQ(h.TakeSent(), "");
}

// --- Fixed questions

TEST_F(PromptTest, AskYesNoTakesYNOrTheDefault) {
    struct Case {
        DefaultAnswer defaultAnswer;
        const char* keys;
        bool result;
        std::string sent;
    };
    const std::vector<Case> cases = {
        {DefaultAnswer::kNo, "\r", false, "Vote? [y,N]: No\r\n"},
        {DefaultAnswer::kNo, "y", true, "Vote? [y,N]: Yes\r\n"},
        {DefaultAnswer::kYes, "\r", true, "Vote? [Y,n]: Yes\r\n"},
        {DefaultAnswer::kYes, "N", false, "Vote? [Y,n]: No\r\n"},
        {DefaultAnswer::kYes, "x1n", false, "Vote? [Y,n]: \a\aNo\r\n"},
    };
    for (const Case& c : cases) {
        TerminalHarness fresh;
        fresh.script.Type(c.keys);
        EXPECT_EQ(AskYesNo(CallerIoOf(fresh.term), "Vote?", c.defaultAnswer), c.result) << c.keys;
        EXPECT_EQ(Visible(fresh.TakeSent()), Visible(c.sent)) << c.keys;
    }
    const std::string longPrompt(90, 'p');
    h.script.Type("y");
    AskYesNo(CallerIoOf(t), longPrompt, DefaultAnswer::kNo);
    EXPECT_EQ(h.TakeSent(), std::string(80, 'p') + " [y,N]: Yes\r\n");
}

TEST_F(PromptTest, AskYesNoQuitSuffixesAndDefaults) {
    using A = YesNoQuit;
    struct Case {
        A mode;
        const char* keys;
        A result;
        std::string sent;
    };
    const std::vector<Case> cases = {
        {A::kNo, "\r", A::kNo, "Vote? [y,N,quit]: No\r\n"},
        {A::kYes, "\r", A::kYes, "Vote? [Y,n,quit]: Yes\r\n"},
        {A::kQuit, "\r", A::kQuit, "Vote? [y,n,Quit]: Quit\r\n"},
        {A::kNo, "q", A::kQuit, "Vote? [y,N,quit]: Quit\r\n"},
        {A::kQuit, "Y", A::kYes, "Vote? [y,n,Quit]: Yes\r\n"},
        {A::kYes, "?n", A::kNo, "Vote? [Y,n,quit]: \aNo\r\n"},
    };
    for (const Case& c : cases) {
        TerminalHarness fresh;
        fresh.script.Type(c.keys);
        EXPECT_EQ(AskYesNoQuit(CallerIoOf(fresh.term), "Vote?", c.mode), c.result)
            << static_cast<int>(c.mode) << c.keys;
        EXPECT_EQ(Visible(fresh.TakeSent()), Visible(c.sent)) << static_cast<int>(c.mode) << c.keys;
    }
}

TEST_F(PromptTest, AskContinueAnswersInAnyCaseAndBacksOverItself) {
    struct Case {
        DefaultAnswer defaultAnswer;
        const char* keys;
        bool result;
        const char* bells;
    };
    const std::vector<Case> cases = {
        {DefaultAnswer::kYes, "y", true, ""},      {DefaultAnswer::kYes, "Y", true, ""},
        {DefaultAnswer::kYes, "n", false, ""},     {DefaultAnswer::kNo, "N", false, ""},
        {DefaultAnswer::kYes, "\r", true, ""},     {DefaultAnswer::kNo, "\r", false, ""},
        {DefaultAnswer::kNo, "q y", true, "\a\a"},
    };
    for (const Case& c : cases) {
        TerminalHarness fresh;
        fresh.script.Type(c.keys);
        EXPECT_EQ(AskContinue(CallerIoOf(fresh.term), c.defaultAnswer), c.result) << c.keys;
        const std::string question =
            Esc("1;37") + "Continue?" +
            (c.defaultAnswer == DefaultAnswer::kYes ? " [Y,n]: " : " [y,N]: ");
        EXPECT_EQ(Visible(fresh.TakeSent()), Visible(question + c.bells + std::string(18, '\b')))
            << c.keys;
    }
}

TEST_F(PromptTest, PressAnyKeyTakesOneKeyAndReturnsToTheStartOfItsText) {
    h.script.Type("xz");
    PressAnyKey(CallerIoOf(t));
    EXPECT_EQ(Visible(h.TakeSent()), Visible(PressAnyKeyText()));
    EXPECT_EQ(PromptKey({t, 1}, ""), 'z') << "only one key is discarded";
}

TEST_F(PromptTest, AskAbortAsksOnlyWhenTold) {
    EXPECT_TRUE(AskAbort(CallerIoOf(t), "editing", AbortQuestion::kSkip));
    EXPECT_EQ(Visible(h.TakeSent()), Visible("\r\n" + Esc("1;37")));

    h.script.Type("\r");
    EXPECT_FALSE(AskAbort(CallerIoOf(t), "creating", AbortQuestion::kAsk));
    EXPECT_EQ(Visible(h.TakeSent()),
              Visible("\r\n" + Esc("1;37") + "Abort creating this booth? [y,N]: No\r\n"));

    h.script.Type("y");
    EXPECT_TRUE(AskAbort(CallerIoOf(t), "deleting", AbortQuestion::kAsk));
}

TEST_F(PromptTest, QuestionsUseTheCurrentChannelAndLocalModeKeys) {
    t.LocalMode = true;
    h.script.TypeRemote("n");  // a caller's byte is never read in local mode
    h.script.TypeLocal("y");
    EXPECT_TRUE(AskYesNo(CallerIoOf(t), "Sure?", DefaultAnswer::kNo));
    EXPECT_EQ(h.TakeSent(), "");
    EXPECT_EQ(RowText(t.screen, 1), "Sure? [y,N]: Yes");
    EXPECT_EQ(h.port.incoming.size(), 1u);
}

}  // namespace
}  // namespace ballotix
