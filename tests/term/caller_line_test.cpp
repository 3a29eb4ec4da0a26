// The caller's line between the terminal layer and the port: what a CP437 or UTF-8 caller
// receives for the door's bytes, lines ended at 80 columns on a wider window, the keys that
// come back, and the probe that finds out which terminal is there.
#include "term/caller_line.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>
#include <vector>

#include "base/cp437.h"
#include "term/caller_probe.h"
#include "term/channel.h"
#include "term/output.h"
#include "term/prompts.h"
#include "tests/harness/terminal_harness.h"

namespace ballotix {
namespace {

using test::TerminalHarness;
using test::Visible;

// iconv's own CP437 table, the independent source the door's table must agree with.
std::string IconvConvert(const char* from, const char* to, const std::string& in) {
    // iconv_open takes the target encoding first, the reverse of this function's own argument
    // order.
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        // An ASSERT cannot be used in a function that returns a value, so the failure is recorded
        // here and an empty string goes back for the caller's own comparison to reject.
        ADD_FAILURE() << "iconv has no " << from << " to " << to;
        return {};
    }
    // iconv wants a pointer to writable input and moves it forward, so it works on a copy.
    std::string input = in;
    // Room for eight bytes from each input byte and eight more. A single CP437 byte needs four as
    // UTF-32 and at most three as UTF-8, so the output cannot run out of space here.
    std::string output(in.size() * 8 + 8, '\0');
    char* inPtr = input.data();
    size_t inLeft = input.size();
    char* outPtr = output.data();
    size_t outLeft = output.size();
    const size_t done = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    EXPECT_NE(done, static_cast<size_t>(-1)) << "iconv failed";
    // iconv lowers outLeft by what it writes, so the difference is the length of the result. For
    // one byte to UTF-32 the buffer starts at 16, outLeft ends at 12, and 4 bytes remain.
    output.resize(output.size() - outLeft);
    return output;
}

TEST(Cp437TableTest, UpperHalfAgreesWithIconv) {
    for (int b = 128; b < 256; ++b) {
        // The byte order is named in the encoding so that iconv writes no byte order mark, which
        // would make the result longer than the four bytes asserted below.
        const std::string utf32 = IconvConvert("CP437", "UTF-32LE", std::string(1, char(b)));
        ASSERT_EQ(utf32.size(), 4u) << b;
        // The step through uint8_t keeps a byte of 128 or more from being sign-extended into the
        // higher bits of the character.
        const auto at = [&](size_t i) { return static_cast<char32_t>(uint8_t(utf32[i])); };
        // The lowest byte comes first: for 0xC9 iconv gives 54 25 00 00, which joins to 0x2554,
        // the double-line corner.
        const char32_t expected = at(0) | at(1) << 8 | at(2) << 16 | at(3) << 24;
        EXPECT_EQ(Cp437ToUnicode(static_cast<uint8_t>(b)), expected) << "byte " << b;
    }
}

// What a UTF-8 caller receives for every upper-half byte is iconv's UTF-8 for it; a CP437
// caller gets the byte itself; below 128 nothing changes, escape sequences included.
TEST(CallerLineOutputTest, Utf8CallerGetsIconvsCharacterForEveryUpperByte) {
    for (int b = 128; b < 256; ++b) {
        const std::string byte(1, static_cast<char>(b));
        // A new harness for every byte starts with an empty line and screen, so no column count or
        // half-sent state carries over from the byte before.
        TerminalHarness utf8;
        utf8.term.callerLine.encoding = LineEncoding::kUtf8;
        SendText(utf8.term, 1, byte);
        EXPECT_EQ(utf8.TakeSent(), IconvConvert("CP437", "UTF-8", byte)) << "byte " << b;
        // No encoding is set here, so this half also holds the default to CP437.
        TerminalHarness cp437;
        SendText(cp437.term, 1, byte);
        EXPECT_EQ(cp437.TakeSent(), byte) << "byte " << b;
    }
    std::string low;
    // The string includes NUL, ESC and the other control bytes. It also has 95 printable
    // characters in a row, more than one row of 80, so the exact match needs a default window for
    // which no line ends are added.
    for (int b = 0; b < 128; ++b) low.push_back(static_cast<char>(b));
    TerminalHarness utf8;
    utf8.term.callerLine.encoding = LineEncoding::kUtf8;
    SendText(utf8.term, 1, low + "\x1b[1;33m\x1b[2J");
    EXPECT_EQ(utf8.TakeSent(), low + "\x1b[1;33m\x1b[2J");
}

// The local screen keeps CP437 whatever the caller's encoding.
TEST(CallerLineOutputTest, LocalScreenStaysCp437) {
    TerminalHarness h;
    h.term.callerLine.encoding = LineEncoding::kUtf8;
    SendText(h.term, 1, "\xC9\xCD\xBB");
    // Three bytes went in and nine come out, three for each box character, while the cells below
    // still hold the original single bytes.
    EXPECT_EQ(h.TakeSent(), "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97");
    EXPECT_EQ(h.term.screen.cells[0].ch, 0xC9);
    EXPECT_EQ(h.term.screen.cells[1].ch, 0xCD);
}

// --- Line ends on a window wider than 80 columns

struct WidthCase {
    const char* name;
    int columns;  // the window as the line reports it; 0 unknown
    LineEncoding encoding;
    std::string text;
    std::string sent;
};

// GoogleTest finds this through the type's namespace and prints the case's name in messages in
// place of a dump of the struct's bytes.
void PrintTo(const WidthCase& c, std::ostream* os) {
    *os << c.name;
}

std::string Xs(int n) {
    return std::string(static_cast<size_t>(n), 'x');
}

// The line end goes out before the character that would be the 81st, not after the 80th. That is
// why 81 x's and a y become 80 x's, a line end and "xy", while text that stops at 80 or ends its
// own line there gains nothing. Sequences that move the cursor change the count: after a move to
// column 71 ten characters fit, and the eleventh starts the next row.
const WidthCase kWidthCases[] = {
    {"EightyColumnsAddNothing", 80, LineEncoding::kCp437, Xs(170), Xs(170)},
    {"UnknownWidthAddsNothing", 0, LineEncoding::kCp437, Xs(170), Xs(170)},
    {"NarrowerWindowIsLeftAlone", 40, LineEncoding::kCp437, Xs(100), Xs(100)},
    {"WideWindowEndsTheRowAfter80", 132, LineEncoding::kCp437, Xs(81) + "y", Xs(80) + "\r\nxy"},
    {"EveryEightyOnALongRun", 132, LineEncoding::kCp437, Xs(200),
     Xs(80) + "\r\n" + Xs(80) + "\r\n" + Xs(40)},
    {"LineEndAfter80AddsNothing", 132, LineEncoding::kCp437, Xs(80) + "\r\ny", Xs(80) + "\r\ny"},
    {"ColourSequencesTakeNoColumn", 132, LineEncoding::kCp437,
     "\x1b[1;33m" + Xs(40) + "\x1b[0;36m" + Xs(41),
     "\x1b[1;33m" + Xs(40) + "\x1b[0;36m" + Xs(40) + "\r\nx"},
    {"CursorHomeStartsTheRowAgain", 132, LineEncoding::kCp437, Xs(50) + "\x1b[H" + Xs(60),
     Xs(50) + "\x1b[H" + Xs(60)},
    {"CursorPlacedByColumn", 132, LineEncoding::kCp437, "\x1b[3;71H" + Xs(11),
     "\x1b[3;71H" + Xs(10) + "\r\nx"},
    {"CursorForwardCounts", 132, LineEncoding::kCp437, "\x1b[70C" + Xs(11),
     "\x1b[70C" + Xs(10) + "\r\nx"},
    {"BackspaceStepsBack", 132, LineEncoding::kCp437, Xs(80) + "\by", Xs(80) + "\by"},
    {"LineFeedKeepsTheColumn", 132, LineEncoding::kCp437, Xs(60) + "\n" + Xs(21),
     Xs(60) + "\n" + Xs(20) + "\r\nx"},
    {"BlocksInUtf8CountOneColumnEach", 132, LineEncoding::kUtf8, std::string(81, '\xDB'),
     [] {
         // The expected text is built by a lambda called on the spot: 80 full blocks, the line
         // end, then the 81st. Each block is three bytes to the caller but counts as one column.
         std::string s;
         for (int i = 0; i < 80; ++i) s += "\xE2\x96\x88";
         return s + "\r\n\xE2\x96\x88";
     }()},
};

class CallerLineWidthTest : public ::testing::TestWithParam<WidthCase> {};

TEST_P(CallerLineWidthTest, EndsLinesWhereAnEightyColumnTerminalWraps) {
    const WidthCase& c = GetParam();
    TerminalHarness h;
    // The port's width is set before the refresh, and the refresh comes before the send, so that
    // the width is known when the first character is counted.
    h.port.windowColumns = c.columns;
    h.term.callerLine.encoding = c.encoding;
    RefreshWindowColumns(h.term, 0);
    SendText(h.term, 1, c.text);
    EXPECT_EQ(Visible(h.TakeSent()), Visible(c.sent));
}

INSTANTIATE_TEST_SUITE_P(Windows, CallerLineWidthTest, ::testing::ValuesIn(kWidthCases),
                         [](const ::testing::TestParamInfo<WidthCase>& info) {
                             // The name becomes part of the test's name, so a case's name must be
                             // unique in its table and made of letters and digits, without spaces.
                             return std::string(info.param.name);
                         });

// --- Keys from the caller

struct KeyCase {
    const char* name;
    LineEncoding encoding;
    // A std::string with a length of its own, because a case may contain a NUL; such a case must
    // pass the length, as CrNulIsOneEnter does.
    std::string received;
    std::string keys;
};

void PrintTo(const KeyCase& c, std::ostream* os) {
    *os << c.name;
}

const KeyCase kKeyCases[] = {
    {"AsciiPasses", LineEncoding::kUtf8, "Vote 1", "Vote 1"},
    {"EAcuteIsCp437x82", LineEncoding::kUtf8, "\xC3\xA9", "\x82"},
    {"BoxLineIsItsByte", LineEncoding::kUtf8, "\xE2\x94\x82", "\xB3"},
    {"NoBreakSpaceIs255", LineEncoding::kUtf8, "\xC2\xA0", "\xFF"},
    {"CharacterCp437LacksIsDropped", LineEncoding::kUtf8, "a\xE2\x82\xACz", "az"},
    {"FourByteCharacterIsDropped", LineEncoding::kUtf8, "\xF0\x9F\x98\x80!", "!"},
    // Bytes that are no UTF-8 character are CP437 characters.
    {"BrokenSequenceIsCp437", LineEncoding::kUtf8, "\xC3x", "\xC3x"},
    {"BrokenByANewLeadThatCounts", LineEncoding::kUtf8, "\xC3\xC3\xA9", "\xC3\x82"},
    {"TruncatedThreeByteThenAscii", LineEncoding::kUtf8, "\xE2\x94z", "\xE2\x94z"},
    {"LoneContinuationIsCp437", LineEncoding::kUtf8, "\xA9k", "\xA9k"},
    {"OverlongTwoByteIsCp437", LineEncoding::kUtf8, "\xC0\xAFl", "\xC0\xAFl"},
    {"OverlongThreeByteIsCp437", LineEncoding::kUtf8, "\xE0\x80\xAFm", "\xE0\x80\xAFm"},
    {"OverlongFourByteIsCp437", LineEncoding::kUtf8, "\xF0\x82\x82\xACn", "\xF0\x82\x82\xACn"},
    {"SurrogateIsCp437", LineEncoding::kUtf8, "\xED\xA0\x80o", "\xED\xA0\x80o"},
    {"BeyondUnicodeIsCp437", LineEncoding::kUtf8, "\xF4\x90\x80\x80\xF5p", "\xF4\x90\x80\x80\xF5p"},
    {"C1ControlDropped", LineEncoding::kUtf8, "\xC2\x85q", "q"},
    // Whichever encoding the probe chose, the caller's keys may come in the other one: a BBS
    // may translate the door's output and pass the keys through.
    {"Utf8KeysOnACp437Line", LineEncoding::kCp437, "Caf\xC3\xA9", "Caf\x82"},
    {"Cp437KeysOnAUtf8Line", LineEncoding::kUtf8, "Caf\x82", "Caf\x82"},
    {"Cp437HighBytesOnACp437Line", LineEncoding::kCp437, "\x82\xE1\xFF", "\x82\xE1\xFF"},
    {"CrNulIsOneEnter", LineEncoding::kCp437, std::string("1\r\0z", 4), "1\rz"},
    {"CrLfIsOneEnter", LineEncoding::kUtf8, "1\r\n2", "1\r2"},
    {"TwoEntersStayTwo", LineEncoding::kCp437, "\r\r\n", "\r\r"},
    {"LoneLineFeedStays", LineEncoding::kCp437, "\n", "\n"},
    // A complete control sequence is never a key, without the probe too.
    {"CursorReportDropped", LineEncoding::kCp437, "a\x1b[12;40Rb", "ab"},
    {"EmptyCursorReportDropped", LineEncoding::kCp437, "\x1b[R", ""},
    {"ShortCursorReportDropped", LineEncoding::kUtf8, "\x1b[1;2R", ""},
    {"ModifiedF2Dropped", LineEncoding::kCp437, "\x1b[1;2Qq", "q"},
    {"Ss3F2Dropped", LineEncoding::kCp437, "\x1bOQ", ""},
    {"ArrowAndPageKeysDropped", LineEncoding::kCp437, "\x1b[A\x1b[5~\x1bOB", ""},
    {"OverlongSequenceDroppedWhole", LineEncoding::kCp437, "\x1b[" + std::string(40, '1') + "R.",
     "."},
    {"BrokenSequenceDroppedByteCounts", LineEncoding::kCp437, "\x1b[1\rz", "\rz"},
    {"EscThenALetterIsBoth", LineEncoding::kCp437, "\x1bx", "\x1bx"},
    {"EscTwiceThenASequence", LineEncoding::kCp437, "\x1b\x1b[Az", "\x1bz"},
};

// Gives the bytes to the line in two reads and takes every key after each.
std::string KeysFor(const KeyCase& c, size_t cut) {
    TerminalHarness h;
    h.term.callerLine.encoding = c.encoding;
    std::string keys;
    // A cut at 0 or at the full length leaves one part empty, so the whole input then arrives in a
    // single read.
    for (const std::string& part : {c.received.substr(0, cut), c.received.substr(cut)}) {
        for (const char byte : part) h.port.incoming.push_back(static_cast<uint8_t>(byte));
        // The line is emptied before the second part arrives, so a half character or a carriage
        // return must be remembered in the terminal. With C3 in the first read and A9 in the
        // second, the first round yields no key and the second yields 0x82.
        uint8_t key = 0;
        while (TakeKeyIfAny(h.term, 1, key)) keys.push_back(static_cast<char>(key));
    }
    return keys;
}

class CallerLineKeysTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(CallerLineKeysTest, SplitAtEveryPositionGivesTheSameKeys) {
    const KeyCase& c = GetParam();
    // The end position is included, so a two-byte character is tried at cuts 0, 1 and 2.
    for (size_t cut = 0; cut <= c.received.size(); ++cut) {
        EXPECT_EQ(Visible(KeysFor(c, cut)), Visible(c.keys)) << "cut at " << cut;
    }
}

INSTANTIATE_TEST_SUITE_P(Streams, CallerLineKeysTest, ::testing::ValuesIn(kKeyCases),
                         [](const ::testing::TestParamInfo<KeyCase>& info) {
                             return std::string(info.param.name);
                         });

// --- The probe

constexpr char kProbeBytes[] = "\r\xC3\xA9\x1b[6n\x1b[999C\x1b[6n\r\x1b[K";

// The probe prints the two bytes C3 A9 from column 1 and asks for the cursor position: a UTF-8
// terminal shows one character and answers column 2, an eight-bit one shows two and answers column
// 3. It then moves far to the right and asks again, so the second answer's column is the width.
struct ProbeCase {
    const char* name;
    int lineColumns;  // what the line itself knows (NAWS, a pty); 0 nothing
    int64_t pauseMs;  // before the terminal's answer
    std::string answer;
    LineEncoding encoding;
    int columns;
    std::string keys;  // what PromptKey then returns, the "k" typed after the answer last
};

void PrintTo(const ProbeCase& c, std::ostream* os) {
    *os << c.name;
}

const ProbeCase kProbeCases[] = {
    {"Utf8Terminal", 0, 0, "\x1b[7;2R\x1b[7;132R", LineEncoding::kUtf8, 132, "k"},
    {"EightBitTerminal", 0, 0, "\x1b[7;3R\x1b[7;80R", LineEncoding::kCp437, 80, "k"},
    {"NarrowUtf8Terminal", 0, 0, "\x1b[1;2R\x1b[1;60R", LineEncoding::kUtf8, 60, "k"},
    {"NoAnswer", 0, 0, "", LineEncoding::kCp437, 80, "k"},
    {"AnswerAfterTheTimeOutIsNoKey", 0, 1500, "\x1b[7;2R\x1b[7;132R", LineEncoding::kCp437, 80,
     "k"},
    {"OnlyTheFirstAnswerInTime", 0, 0, "\x1b[7;2R", LineEncoding::kUtf8, 80, "k"},
    {"KeysTypedAheadAreKept", 0, 0, "a\x1b[7;2Rb\x1b[7;100R", LineEncoding::kUtf8, 100, "abk"},
    {"LineWidthWinsOverTheProbe", 120, 0, "\x1b[7;2R\x1b[7;132R", LineEncoding::kUtf8, 120, "k"},
    {"EscKeyWhileAnswersAreOwedIsStillAKey", 0, 1500, "\x1b", LineEncoding::kCp437, 80,
     "\x1b"
     "k"},
    {"OtherSequenceIsNoKey", 0, 1500, "\x1b[7x", LineEncoding::kCp437, 80, "k"},
    {"LateAnswerIsNoKeyEither", 0, 12000, "\x1b[7;2R\x1b[7;132R", LineEncoding::kCp437, 80, "k"},
};

class CallerProbeTest : public ::testing::TestWithParam<ProbeCase> {};

// The script delivers one byte per wait, so every answer arrives split across reads.
TEST_P(CallerProbeTest, FindsTheTerminalAndItsAnswersNeverBecomeKeys) {
    const ProbeCase& c = GetParam();
    TerminalHarness h;
    h.port.windowColumns = c.lineColumns;
    h.script.Pause(c.pauseMs);
    h.script.TypeRemote(c.answer);
    const int64_t start = h.clock.MonotonicMs();
    ProbeCallerTerminal(h.term, 1);
    EXPECT_LE(h.clock.MonotonicMs() - start, kProbeWaitMs);
    EXPECT_EQ(Visible(h.TakeSent()), Visible(kProbeBytes));
    EXPECT_EQ(h.term.callerLine.encoding, c.encoding);
    EXPECT_EQ(CallerWindowColumns(h.term.callerLine), c.columns);
    h.script.TypeRemote("k");
    std::string keys;
    while (keys.size() < c.keys.size())
        keys.push_back(static_cast<char>(PromptKey({h.term, 1}, "")));
    EXPECT_EQ(Visible(keys), Visible(c.keys));
    EXPECT_TRUE(h.port.incoming.empty() && h.script.keys.empty());
}

INSTANTIATE_TEST_SUITE_P(Terminals, CallerProbeTest, ::testing::ValuesIn(kProbeCases),
                         [](const ::testing::TestParamInfo<ProbeCase>& info) {
                             return std::string(info.param.name);
                         });

// Behind a BBS's pseudo-terminal of 80 columns the probe measures the caller's real window;
// a telnet client's own NAWS is the window itself.
TEST(CallerProbeWidthTest, FarEndWinsOverALocalTerminal) {
    struct Case {
        const char* name;
        LineWidthFrom from;
        int lineColumns;
        std::string answer;
        int columns;
    };
    for (const Case& c : {
             Case{"PtyLosesToTheProbe", LineWidthFrom::kLocalTerminal, 80, "\x1b[7;2R\x1b[7;132R",
                  132},
             Case{"PtyWithoutAnswer", LineWidthFrom::kLocalTerminal, 100, "", 100},
             Case{"NawsWinsOverTheProbe", LineWidthFrom::kFarEnd, 120, "\x1b[7;2R\x1b[7;132R", 120},
             Case{"ProbeWithoutNaws", LineWidthFrom::kFarEnd, 0, "\x1b[7;2R\x1b[7;60R", 60},
         }) {
        TerminalHarness h;
        h.term.callerLine.lineWidthFrom = c.from;
        h.port.windowColumns = c.lineColumns;
        h.script.TypeRemote(c.answer);
        ProbeCallerTerminal(h.term, 1);
        EXPECT_EQ(CallerWindowColumns(h.term.callerLine), c.columns) << c.name;
        // The window is asked again at every key wait: the order stays.
        RefreshWindowColumns(h.term, 0);
        EXPECT_EQ(CallerWindowColumns(h.term.callerLine), c.columns) << c.name;
        EXPECT_EQ(h.term.callerLine.endLinesAt80, c.columns > 80) << c.name;
    }
}

// "/IM": the connection on standard input and output is a local terminal's width at most.
TEST(CallerProbeWidthTest, StandardIoIsALocalTerminal) {
    TerminalHarness h;
    InstallPortDriver(h.term, ConnectionOnStandardIo());
    EXPECT_EQ(h.term.callerLine.lineWidthFrom, LineWidthFrom::kLocalTerminal);
    ResetCallerLine(h.term.callerLine);
    EXPECT_EQ(h.term.callerLine.lineWidthFrom, LineWidthFrom::kLocalTerminal);
}

// A lone Esc typed while the probe's answers are still owed is held as a possible report for
// a moment, then taken as the key it is.
TEST(CallerProbeHoldTest, LoneEscIsTakenAfterTheHold) {
    TerminalHarness h;
    ProbeCallerTerminal(h.term, 1);  // never answered
    h.script.TypeRemote("\x1b");
    EXPECT_EQ(PromptKey({h.term, 1}, ""), 27);
    h.script.TypeRemote("q");
    EXPECT_EQ(PromptKey({h.term, 1}, ""), 'q');
}

}  // namespace
}  // namespace ballotix
