#include "term/output.h"
#include "term/channel.h"
#include "term/colors.h"
#include "term/display_file.h"
#include "term/run_external.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/halt.h"
#include "tests/harness/session_harness.h"
#include "tests/harness/term_test_util.h"
#include "tests/harness/terminal_harness.h"

namespace ballotix {
namespace {

using test::Esc;
using test::PressAnyKeyText;
using test::ScratchDir;
using test::TerminalHarness;
using test::Visible;

constexpr char kEsc = '\x1b';

class OutputTest : public ::testing::Test {
  protected:
    // Must stay declared before t, which is a reference into it and is bound when the fixture is
    // built.
    TerminalHarness h;
    Terminal& t = h.term;
};

TEST_F(OutputTest, EveryColourKeywordSendsItsSequenceAndSetsTheLocalColours) {
    struct Case {
        const char* keyword;
        const char* parameters;
        uint8_t attr;  // from bright white on blue (1Fh)
    };
    // The expected attribute follows from applying the parameters in order to 1Fh. A leading 0
    // resets to 07h, so "red" ends as 04h, while "grey" has no reset and keeps the bright bit and
    // the blue background: 18h. In "bmagenta" the 5 sets the blink bit, giving 9Dh. ANSI and PC
    // number the colours differently: 31 is PC colour 4 and 43 is background 6, hence 64h for
    // "BackYellow". The mixed case in the table shows that the keyword's case does not matter.
    const std::vector<Case> cases = {
        {"red", "0;0;31", 0x04},    {"LRed", "0;1;31", 0x0C},
        {"bmagenta", "5;35", 0x9D}, {"BackYellow", "0;43;31", 0x64},
        {"lwhite", "1;37", 0x1F},   {"WHITE", "0;37;40", 0x07},
        {"grey", "30", 0x18},       {"blue", "0;34", 0x01},
        {"magenta", "35", 0x1D},    {"lmagenta", "1;35", 0x1D},
        {"lcyan", "1;36", 0x1B},    {"lblue", "1;34", 0x19},
        {"lgreen", "1;32", 0x1A},   {"green", "0;32", 0x02},
        {"lyellow", "1;33", 0x1E},  {"yellow", "0;33", 0x06},
        {"cyan", "0;36", 0x03},     {"backblack", "0;40", 0x07},
        {"backblue", "0;44", 0x17},
    };
    for (const Case& c : cases) {
        // Set anew each round because sequences without a reset build on the attribute the
        // previous keyword left.
        t.screen.attr = 0x1F;
        SetColor(t, 1, c.keyword);
        EXPECT_EQ(Visible(h.TakeSent()), Visible(Esc(c.parameters))) << c.keyword;
        EXPECT_EQ(t.screen.attr, c.attr) << c.keyword;
    }
    // An unknown keyword is ignored: nothing is sent, not even an empty sequence.
    SetColor(t, 1, "purple");
    EXPECT_EQ(h.TakeSent(), "");
}

TEST_F(OutputTest, ColourCodeTextsAreEmptyWithAnsiOff) {
    using CodeFn = std::string (*)(const Terminal&);
    const std::vector<std::pair<CodeFn, const char*>> codes = {
        {CodeRed, "0;0;31"},     {CodeLRed, "0;1;31"},    {CodeLWhite, "1;37"},
        {CodeWhite, "0;37;40"},  {CodeLMagenta, "1;35"},  {CodeLCyan, "1;36"},
        {CodeLBlue, "1;34"},     {CodeLGreen, "1;32"},    {CodeLYellow, "1;33"},
        {CodeBackBlack, "0;40"}, {CodeFieldBlue, "1;44"},
    };
    for (const auto& [code, parameters] : codes) {
        // Needed each round, since the end of the previous one switched ANSI off.
        t.AnsiEnabled = true;
        EXPECT_EQ(Visible(code(t)), Visible(Esc(parameters)));
        t.AnsiEnabled = false;
        EXPECT_EQ(code(t), "") << parameters;
    }
    EXPECT_EQ(h.TakeSent(), "");  // the codes are texts, nothing is sent
}

TEST_F(OutputTest, SetColorWithAnsiOffChangesNothingAnywhere) {
    // With ANSI off the local side must stay as it is too, or the screen would show colours the
    // caller doesn't get.
    t.AnsiEnabled = false;
    t.screen.attr = 0x1E;
    SetColor(t, 1, "lred");
    EXPECT_EQ(h.TakeSent(), "");
    EXPECT_EQ(t.screen.attr, 0x1E);
}

TEST_F(OutputTest, OutputGoesWhereModeDisplayAndCarrierSay) {
    struct Case {
        const char* what;
        bool localMode, localDisplay, carrier;
        bool toPort, toScreen;
    };
    // The caller's side needs a carrier and no local mode; the screen's side depends on
    // LocalDisplay alone. Losing the carrier therefore silences the port but not the screen, and
    // local mode keeps the port silent even with a carrier.
    const std::vector<Case> cases = {
        {"caller on line", false, true, true, true, true},
        {"snoop off", false, false, true, true, false},
        {"carrier gone", false, true, false, false, true},
        {"local mode", true, true, true, false, true},
        {"local mode, display off", true, false, true, false, false},
    };
    for (const Case& c : cases) {
        TerminalHarness fresh;
        fresh.term.LocalMode = c.localMode;
        fresh.term.LocalDisplay = c.localDisplay;
        fresh.port.carrier = c.carrier;
        fresh.term.screen.attr = 0x07;
        SendText(fresh.term, 1, "Hi");
        SetColor(fresh.term, 1, "lred");
        EXPECT_EQ(Visible(fresh.TakeSent()), c.toPort ? Visible("Hi" + Esc("0;1;31")) : "")
            << c.what;
        EXPECT_EQ(RowText(fresh.term.screen, 1), c.toScreen ? "Hi" : "") << c.what;
        // From 07h, "lred" (0;1;31) gives 0Ch; a screen that is switched off keeps its old
        // attribute as well as its old text.
        EXPECT_EQ(fresh.term.screen.attr, c.toScreen ? 0x0C : 0x07) << c.what;
    }
}

TEST_F(OutputTest, SendLineIsCutTo255WithItsLineEnd) {
    int checks = 0;
    t.hooks.statusKeyCheck = [&checks] { ++checks; };
    for (const size_t length : {0u, 253u, 254u, 255u, 300u}) {
        const std::string text(length, 'x');
        SendLine(t, 1, text);
        const std::string expected = (text + "\r\n").substr(0, 255);
        EXPECT_EQ(h.TakeSent(), expected) << length;
    }
    EXPECT_EQ(checks, 5);
}

// A form feed for the BBS terminal, and for an ANSI caller the erase and home that today's
// terminals need (they take the form feed for a line feed).
TEST_F(OutputTest, ClearScreenSendsFormFeedAndForAnsiTheEraseOnlyToACaller) {
    struct Case {
        bool localMode, localDisplay, ansi;
        std::string sent;
        bool cleared;
    };
    // Sending depends on LocalMode and erasing on LocalDisplay. With the display off the caller
    // still gets the full sequence while the old local text stays.
    const std::vector<Case> cases = {
        {false, true, true, "\f\x1b[2J\x1b[H", true},
        {false, true, false, "\f", true},
        {true, true, true, "", true},
        {false, false, true, "\f\x1b[2J\x1b[H", false},
    };
    for (const Case& c : cases) {
        TerminalHarness fresh;
        ConsoleWriteText(fresh.term.screen, "old text");
        fresh.term.LocalMode = c.localMode;
        fresh.term.LocalDisplay = c.localDisplay;
        fresh.term.AnsiEnabled = c.ansi;
        ClearScreen(fresh.term);
        EXPECT_EQ(Visible(fresh.TakeSent()), Visible(c.sent));
        EXPECT_EQ(RowText(fresh.term.screen, 1), c.cleared ? "" : "old text");
        // The cursor is checked just where the screen was cleared, because clearing must also
        // bring it home to 1,1.
        if (c.cleared) {
            EXPECT_EQ(WhereX(fresh.term.screen), 1);
            EXPECT_EQ(WhereY(fresh.term.screen), 1);
        }
    }
}

TEST_F(OutputTest, OutputIsWrittenWhenTheRingFillsAndAtFlushNotPerByte) {
    std::string text;
    // A running alphabet rather than one repeated letter, so that a lost or doubled byte shifts
    // the pattern and the comparison fails.
    for (int i = 0; i < 5000; ++i) text += static_cast<char>('a' + i % 26);
    SendText(t, 1, text);
    EXPECT_EQ(h.port.sent, text);
    // The port's record already holds all 5000 bytes here, so it is the count that tells when
    // writes happened. Two full rings of 2048 make 4096 bytes; the remaining 904 wait for the
    // explicit flush below.
    EXPECT_EQ(h.port.flushCount, 2);  // the 2049th and 4097th byte found the ring full
    FlushOutput(t);
    EXPECT_EQ(h.port.flushCount, 3);
    FlushOutput(t);
    EXPECT_EQ(h.port.flushCount, 3);  // nothing left to write
}

// --- Display files

class DisplayFileTest : public OutputTest {
  protected:
    ScratchDir dir;

    static std::string Lines(int first, int last) {
        std::string text;
        for (int i = first; i <= last; ++i) text += "Line " + std::to_string(i) + "\r\n";
        return text;
    }
    static std::string ContinueQuestion() {
        // The question is 17 characters long and 18 backspaces follow it, which puts the cursor
        // back at the left edge, where the CR before the question had left it.
        return Esc("1;37") + "Continue? [Y,n]: " + std::string(18, '\b');
    }
};

TEST_F(DisplayFileTest, PagesEveryTwentyLines) {
    const std::string head = Esc("1;37");
    // The question comes right after the 20th CR, before its LF.
    const std::string twenty = Lines(1, 20);
    // Drops the final LF. It is sent after a yes, which is why the expected texts below have "\n"
    // behind the question, and it never comes when the answer is no.
    const std::string upToCr20 = twenty.substr(0, twenty.size() - 1);
    struct Case {
        const char* what;
        int lines;
        Paging paging;
        const char* keys;
        std::string sent;
    };
    // A file that ends exactly with the page gets the question but no key prompt after it, so one
    // "y" is enough. With 21 lines, Enter takes the default yes and the blank answers the prompt
    // at the end. An "n" ends the display at once, without that prompt. A file of 3 lines gets the
    // end prompt alone.
    const std::vector<Case> cases = {
        {"exactly a page: no pause at the end", 20, Paging::kPause, "y",
         head + upToCr20 + ContinueQuestion() + "\n"},
        {"one line more", 21, Paging::kPause, "\r ",
         head + upToCr20 + ContinueQuestion() + "\n" + Lines(21, 21) + PressAnyKeyText()},
        {"stopped at the question", 21, Paging::kPause, "n", head + upToCr20 + ContinueQuestion()},
        {"short file", 3, Paging::kPause, " ", head + Lines(1, 3) + PressAnyKeyText()},
        {"no pause", 45, Paging::kNone, "", head + Lines(1, 45)},
    };
    for (const Case& c : cases) {
        TerminalHarness fresh;
        dir.WriteRaw("SHOW.TXT", Lines(1, c.lines));
        fresh.script.Type(c.keys);
        ShowDisplayFile(fresh.term, "SHOW.TXT", c.paging);
        EXPECT_EQ(Visible(fresh.TakeSent()), Visible(c.sent)) << c.what;
        // Leftover keys would mean that a question expected in this case was not asked.
        EXPECT_TRUE(fresh.script.keys.empty()) << c.what;
    }
}

TEST_F(DisplayFileTest, ShowsBytesAsTheyAreWithoutColoursWhenAnsiIsOff) {
    const std::string art = "\x1b[2J\xC9\xCD\xBB\r\n\xBA \xBA\n";
    // Holds an escape sequence, bytes above 127, and one CR LF beside a bare LF, so that any
    // translation of characters or line ends would show.
    dir.WriteRaw("ART.ANS", art);
    ShowDisplayFile(t, "ART.ANS", Paging::kNone);
    EXPECT_EQ(Visible(h.TakeSent()), Visible(Esc("1;37") + art));

    t.AnsiEnabled = false;
    dir.WriteRaw("PLAIN.TXT", "Hello\r\n");
    // The pause is wanted here: the key prompt must be free of escapes too, not just the colour
    // ahead of the file. The file itself has none, so one found in the output came from the
    // display code.
    h.script.Type(" ");
    ShowDisplayFile(t, "PLAIN.TXT", Paging::kPause);
    EXPECT_EQ(h.TakeSent().find(kEsc), std::string::npos);
}

TEST_F(DisplayFileTest, FileThatCannotBeOpenedShowsNothing) {
    // A folder needs its own case because open() for reading succeeds on it; an opened descriptor
    // alone does not prove there is a file to show.
    mkdir((dir.path() + "/FOLDER.TXT").c_str(), 0755);
    for (const char* name : {"MISSING.TXT", "FOLDER.TXT", ""}) {
        ConsoleWriteText(t.screen, "before");
        // No key is scripted although paging is asked for: a file that can't be shown must not
        // lead to a prompt either.
        ShowDisplayFile(t, name, Paging::kPause);
        EXPECT_EQ(h.TakeSent(), "") << name;
        EXPECT_EQ(RowText(t.screen, 1), "before") << name;
        // Puts the cursor back at the top, so that the next round's "before" lands in row 1 again.
        ClearWindow(t.screen);
    }
}

// --- Key primitives

TEST_F(OutputTest, KeyPrimitivesServeTheSidesTheModeAllows) {
    struct Case {
        const char* what;
        bool localMode, localDisplay, carrier;
        std::optional<uint8_t> remote, local;
        bool waiting;
        uint8_t read;     // '-' when nothing is read
        bool remoteLeft;  // the caller's byte is still unread
    };
    // With the carrier gone KeyWaiting says true although no key can be taken, so code that waits
    // for it goes on and must cope with a character left unchanged. When both sides have a key,
    // the local one is returned and the caller's byte is used up as well. Switching the display
    // off shuts out the local keyboard while a caller is on line, but not in local mode, where it
    // is the sole source of keys.
    const std::vector<Case> cases = {
        {"remote key", false, true, true, 'r', {}, true, 'r', false},
        {"local key", false, true, true, {}, 'l', true, 'l', false},
        {"local key, display off", false, false, true, {}, 'l', false, '-', false},
        {"both: the local key wins", false, true, true, 'r', 'l', true, 'l', false},
        {"carrier gone", false, true, false, 'r', {}, true, '-', true},
        {"local mode ignores the port", true, true, true, 'r', {}, false, '-', true},
        {"local mode, display off", true, false, true, {}, 'l', true, 'l', false},
    };
    for (const Case& c : cases) {
        TerminalHarness fresh;
        Terminal& ft = fresh.term;
        ft.LocalMode = c.localMode;
        ft.LocalDisplay = c.localDisplay;
        fresh.port.carrier = c.carrier;
        if (c.remote) fresh.port.incoming.push_back(*c.remote);
        if (c.local) PushKeyWord(ft.localKeys, *c.local);
        EXPECT_EQ(KeyWaiting(ft, 1), c.waiting) << c.what;
        // A marker: TakeKeyIfAny leaves the variable alone when it has nothing to give.
        uint8_t ch = '-';
        TakeKeyIfAny(ft, 1, ch);
        EXPECT_EQ(ch, c.read) << c.what;
        // The caller's byte may already have moved from the port into the line's key queue, so
        // both places count as unread.
        const bool unread = !fresh.port.incoming.empty() || !ft.callerLine.keys.empty();
        EXPECT_EQ(unread, c.remoteLeft) << c.what;
    }
}

// --- Channel control

TEST_F(OutputTest, OpenChannelSetsLinesRingsAndFlowMarks) {
    EXPECT_TRUE(IsChannelOpen(t, 1));
    // Channels count from 1 and port indexes from 0.
    EXPECT_EQ(h.port.openedIndex, 0);
    EXPECT_EQ(h.port.openRxSize, 2048);
    EXPECT_EQ(h.port.openTxSize, 2048);
    EXPECT_TRUE(h.port.dtr);
    EXPECT_TRUE(h.port.rts);
    // The marks are shares of the 2048-byte receive ring: 1536 and 512 are three quarters and one
    // quarter, 1843 and 205 are 90 and 10 percent, rounded.
    EXPECT_EQ(h.port.swFullMark, 1536);
    EXPECT_EQ(h.port.swResumeMark, 512);
    EXPECT_EQ(h.port.hwFullMark, 1843);
    EXPECT_EQ(h.port.hwResumeMark, 205);
    EXPECT_EQ(h.port.hwLines, 2 + 8);
    EXPECT_FALSE(IsChannelOpen(t, 2));
}

TEST_F(OutputTest, OpenChannelFailsOnADriverError) {
    TerminalHarness failing;
    // The harness comes with the channel open, so it is closed first to make OpenChannel go to the
    // driver again.
    CloseChannel(failing.term, 1, DtrOnClose::kKeep);
    failing.port.failOpen = true;
    EXPECT_FALSE(OpenChannel(failing.term, 1));
    EXPECT_FALSE(IsChannelOpen(failing.term, 1));
    EXPECT_EQ(failing.term.ports.lastError, kPortNoUart);

    // A terminal initialised without a driver reports a different error from a driver that refuses
    // to open.
    Terminal bare;
    FakeClock clock{LocalDateTime{}};
    InitTerminal(bare, clock);
    EXPECT_FALSE(OpenChannel(bare, 1));
    EXPECT_EQ(bare.ports.lastError, kPortNoDriver);

    // These numbers lie outside the channel range. The harness's driver works, so the number
    // itself is what makes the open fail.
    for (const int16_t channel : {0, 21, -1}) {
        EXPECT_FALSE(OpenChannel(t, channel)) << channel;
        EXPECT_FALSE(IsChannelOpen(t, channel)) << channel;
    }
}

TEST_F(OutputTest, CloseChannelKeepsTheCallUnlessAskedToDrop) {
    for (const DtrOnClose dtr : {DtrOnClose::kKeep, DtrOnClose::kDrop}) {
        const bool dropDtr = dtr == DtrOnClose::kDrop;
        TerminalHarness fresh;
        SendText(fresh.term, 1, "bye");
        CloseChannel(fresh.term, 1, dtr);
        EXPECT_EQ(fresh.port.flushCount, 1) << "pending output goes out before the close";
        EXPECT_EQ(fresh.port.closeCount, 1);
        EXPECT_FALSE(IsChannelOpen(fresh.term, 1));
        EXPECT_EQ(fresh.port.dtr, !dropDtr);
        EXPECT_EQ(fresh.port.rts, !dropDtr);
        // A second close must be harmless: it neither reaches the port nor changes its lines.
        CloseChannel(fresh.term, 1, dtr);
        EXPECT_EQ(fresh.port.closeCount, 1) << "a closed channel is not closed again";
    }
    // In local mode closing does nothing at all, even when a drop is asked for, and the channel
    // still counts as open.
    t.LocalMode = true;
    CloseChannel(t, 1, DtrOnClose::kDrop);
    EXPECT_TRUE(IsChannelOpen(t, 1));
    EXPECT_EQ(h.port.closeCount, 0);
}

TEST_F(OutputTest, SetPortResourcesReopensNothingAndKeepsTheCall) {
    SetPortResources(t, 1, 0x2E8, 5);
    EXPECT_EQ(h.port.closeCount, 1);
    EXPECT_FALSE(IsChannelOpen(t, 1));
    EXPECT_TRUE(h.port.dtr) << "closed without dropping the lines";
    EXPECT_EQ(h.port.resourcesIndex, 0);
    EXPECT_EQ(h.port.resourcesBase, 0x2E8);
    EXPECT_EQ(h.port.resourcesIrq, 5);
    EXPECT_EQ(h.port.resourcesVector, 13);

    SetPortResources(t, 4, 0x3E8, 11);  // not open: only the table changes
    EXPECT_EQ(h.port.closeCount, 1);
    EXPECT_EQ(h.port.resourcesIndex, 3);
    EXPECT_EQ(h.port.resourcesVector, 19);
}

TEST_F(OutputTest, HangUpDropsDtrForEightSecondsKeepingRts) {
    std::vector<std::string> changes;
    auto setLines = t.ports.driver.PortSetModemLines;
    // Wraps the driver's function to note the clock's time with each change, then passes the call
    // on so the port's own state stays right.
    t.ports.driver.PortSetModemLines = [&](int port, bool dtr, bool rts) {
        changes.push_back(std::to_string(h.clock.MonotonicMs()) + (dtr ? " DTR" : " -") +
                          (rts ? " RTS" : " -"));
        setLines(port, dtr, rts);
    };
    const int64_t start = h.clock.MonotonicMs();
    HangUp(t, 1);
    // DTR falls at once while RTS stays up, and DTR returns 8000 ms later by the harness's clock.
    EXPECT_EQ(changes, (std::vector<std::string>{std::to_string(start) + " - RTS",
                                                 std::to_string(start + 8000) + " DTR RTS"}));

    changes.clear();
    for (const int16_t channel : {0, 21}) HangUp(t, channel);  // no line to drop
    t.LocalMode = true;
    HangUp(t, 1);
    EXPECT_TRUE(changes.empty());
    // The clock has not moved since the first hang-up, so a call with no line to drop skips the
    // wait as well.
    EXPECT_EQ(h.clock.MonotonicMs(), start + 8000);
}

TEST_F(OutputTest, CarrierIsAlwaysPresentInLocalMode) {
    h.port.carrier = false;
    EXPECT_FALSE(CarrierPresent(t, 1));
    EXPECT_FALSE(CarrierPresent(t, 0));
    t.LocalMode = true;
    EXPECT_TRUE(CarrierPresent(t, 1));
}

TEST_F(OutputTest, LocalWritePaddedWritesOnlyTheLocalScreen) {
    // The label is filled up to the width, here 5 characters and 3 blanks. A label longer than the
    // width, as in the next call, is written whole with the value straight after it.
    LocalWritePadded(t, "Name:", "Tom", 8);
    LocalWritePadded(t, "\r\nLongerThanWidth", "!", 4);
    EXPECT_EQ(RowText(t.screen, 1), "Name:   Tom");
    EXPECT_EQ(RowText(t.screen, 2), "LongerThanWidth!");
    EXPECT_EQ(h.TakeSent(), "");
}

// --- Child programs

class RunExternalTest : public OutputTest {
  protected:
    ScratchDir dir;

    // A program that writes its arguments to ARGS.OUT and whether descriptor $1 is open in
    // it to FD.OUT.
    void WriteProbe(const std::string& name) {
        // The bar after each argument makes the splitting visible. With no arguments printf still
        // uses its format once, so the file then holds a single "|". The descriptor test looks in
        // /proc under the shell's own process number.
        dir.WriteRaw(name,
                     "#!/bin/sh\n"
                     "printf '%s|' \"$@\" > ARGS.OUT\n"
                     "if [ -n \"$1\" ] && [ -e /proc/$$/fd/$1 ]; then echo open; else echo "
                     "closed; fi > FD.OUT\n");
        chmod((dir.path() + "/" + name).c_str(), 0755);
    }
};

TEST_F(RunExternalTest, RunsTheProgramWithSplitParametersAndNoInheritedLine) {
    WriteProbe("PROBE.SH");
    // A descriptor without close-on-exec, as a caller's line may be.
    const int line = open("/dev/null", O_RDONLY);
    // Also catches a failed open; 0 to 2 are the standard streams, which a child is expected to
    // have.
    ASSERT_GE(line, 3);
    const std::string fd = std::to_string(line);
    // Parameters are split at blanks, and two blanks in a row make no empty one. No shell reads
    // them, so the semicolon stays an ordinary character of "two;rm".
    EXPECT_EQ(RunExternal(t, 1, ExternalProgram::kNamed, "PROBE.SH", fd + "  two;rm three"), 0);
    close(line);
    EXPECT_EQ(dir.Read("ARGS.OUT"), fd + "|two;rm|three|");
    EXPECT_EQ(dir.Read("FD.OUT"), "closed\n");
    // The port is saved before the child runs and restored after it, and the channel stays open
    // throughout.
    EXPECT_EQ(h.port.saveCount, 1);
    EXPECT_EQ(h.port.restoreCount, 1);
    EXPECT_TRUE(h.port.active);
    EXPECT_TRUE(IsChannelOpen(t, 1));
}

TEST_F(RunExternalTest, StartFailuresGiveDosErrorNumbers) {
    dir.WriteRaw("NOTEXEC.SH", "#!/bin/sh\n");
    dir.WriteRaw("NOFORMAT", "plain text, no program\n");
    chmod((dir.path() + "/NOFORMAT").c_str(), 0755);
    mkdir((dir.path() + "/FOLDER").c_str(), 0755);
    // DOS numbers: 2 is file not found, 5 access denied, 11 invalid format. A missing directory
    // gives 2 as well, not DOS's own 3 for a path. NOFORMAT may be executed but is no program, and
    // it must not be handed to a shell as a script.
    const std::vector<std::pair<const char*, int>> cases = {
        {"MISSING.EXE", 2}, {"NOSUCHDIR\\PROG", 2}, {"NOTEXEC.SH", 5},
        {"FOLDER", 5},      {"NOFORMAT", 11},
    };
    for (const auto& [program, error] : cases) {
        EXPECT_EQ(RunExternal(t, 1, ExternalProgram::kNamed, program, ""), error) << program;
    }
    EXPECT_TRUE(h.port.active) << "the port comes back after a failed start too";
}

TEST_F(RunExternalTest, ShellComesFromComspecThenShell) {
    WriteProbe("SHELL.SH");
    const std::string probe = dir.path() + "/SHELL.SH";
    const char* oldComspec = std::getenv("COMSPEC");
    // Copied into strings because setenv may invalidate what getenv returned; afterwards the old
    // pointer serves just to tell unset from set.
    const std::string savedComspec = oldComspec ? oldComspec : "";
    const std::string savedShell = std::getenv("SHELL") ? std::getenv("SHELL") : "";

    setenv("COMSPEC", probe.c_str(), 1);
    // A shell that doesn't exist, so the run can succeed only through COMSPEC.
    setenv("SHELL", "/nonexistent/shell", 1);
    EXPECT_EQ(RunExternal(t, 1, ExternalProgram::kShell, "ignored", "ignored too"), 0);
    EXPECT_EQ(dir.Read("ARGS.OUT"), "|") << "the shell gets no parameters";

    // An empty COMSPEC counts as none, and SHELL is used.
    setenv("COMSPEC", "", 1);
    setenv("SHELL", probe.c_str(), 1);
    // Removes the first run's result, so that the file's presence proves the second run.
    std::remove((dir.path() + "/ARGS.OUT").c_str());
    EXPECT_EQ(RunExternal(t, 1, ExternalProgram::kShell, "", ""), 0);
    EXPECT_TRUE(dir.Exists("ARGS.OUT"));

    // The environment belongs to the whole test process. COMSPEC is removed again if it was not
    // set before, rather than left empty.
    if (oldComspec) {
        setenv("COMSPEC", savedComspec.c_str(), 1);
    } else {
        unsetenv("COMSPEC");
    }
    setenv("SHELL", savedShell.c_str(), 1);
}

TEST_F(RunExternalTest, LocalModeLeavesThePortAlone) {
    WriteProbe("PROBE.SH");
    t.LocalMode = true;
    EXPECT_EQ(RunExternal(t, 1, ExternalProgram::kNamed, "PROBE.SH", "x"), 0);
    // The program runs as usual, but with no caller there is no port state to save.
    EXPECT_EQ(h.port.saveCount, 0);
    EXPECT_EQ(dir.Read("ARGS.OUT"), "x|");
}

}  // namespace
}  // namespace ballotix
