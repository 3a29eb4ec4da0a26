// Start-up and the caller's encoding: the switches set it, an ANSI caller's terminal is asked
// where the channel opens (before the first screen), a caller without ANSI is not.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/harness/session_harness.h"
#include "tests/harness/terminal_harness.h"

namespace ballotix {
namespace {

using test::SessionHarness;
using test::Visible;
using test::WriteSampleConfig;

// The bytes C3 A9 are one character in UTF-8 and two in an 8-bit code page, so the first cursor
// report tells them apart: column 2 after one character, column 3 after two. The second request
// follows a move 999 columns right, which a terminal stops at its edge, so its answer gives the
// width, 80 in the cases below. The closing return and erase wipe the trial character.
constexpr char kProbe[] = "\r\xC3\xA9\x1b[6n\x1b[999C\x1b[6n\r\x1b[K";

struct EncodingCase {
    const char* name;
    std::vector<std::string> args;
    const char* graphics;  // the drop file's graphics line: "1" ANSI, "0" none
    std::string answers;   // what the caller's terminal answers
    bool asked;
    LineEncoding encoding;
};

void PrintTo(const EncodingCase& c, std::ostream* os) {
    *os << c.name;
}

const EncodingCase kCases[] = {
    {"AnsiCallerIsAsked", {"/Q"}, "1", "\x1b[3;2R\x1b[3;80R", true, LineEncoding::kUtf8},
    {"AnsiCallerWithAnEightBitTerminal",
     {"/Q"},
     "1",
     "\x1b[3;3R\x1b[3;80R",
     true,
     LineEncoding::kCp437},
    {"Utf8SwitchAsksNothing", {"/Q", "/UTF8"}, "1", "", false, LineEncoding::kUtf8},
    {"Cp437SwitchInAnyCase", {"/cp437", "/Q"}, "1", "", false, LineEncoding::kCp437},
    {"LastSwitchWins", {"/CP437", "/utf8", "/Q"}, "1", "", false, LineEncoding::kUtf8},
    {"CallerWithoutAnsiIsNotAsked", {"/Q"}, "0", "", false, LineEncoding::kCp437},
};

class CallerEncodingTest : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(CallerEncodingTest, ChosenWhereTheChannelOpens) {
    const EncodingCase& c = GetParam();
    SessionHarness h;
    WriteSampleConfig(h.dir, {});
    h.dir.WriteLines("DORINFO1.DEF", {"B", "S", "O", "COM1", "2400 BAUD", "0", "ANN", "LEE", "Town",
                                      c.graphics, "20", "30"});
    // The terminal's answers stand before the menu keys because the probe comes before the first
    // screen; q and y then quit and confirm.
    h.script.TypeRemote(c.answers + "qy");
    EXPECT_EQ(h.Run(c.args), 0);
    EXPECT_EQ(h.port.sent.starts_with(kProbe), c.asked) << Visible(h.port.sent.substr(0, 40));
    // A caller who is not asked must get no cursor request anywhere in the session, not merely
    // none at its start.
    EXPECT_EQ(h.port.sent.find("\x1b[6n", c.asked ? 1 : 0) == std::string::npos, !c.asked);
    EXPECT_EQ(h.ctx.term.callerLine.encoding, c.encoding);
    // An answer left unread would later be taken for typed keys.
    EXPECT_TRUE(h.script.keys.empty());
}

INSTANTIATE_TEST_SUITE_P(Switches, CallerEncodingTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<EncodingCase>& info) {
                             return std::string(info.param.name);
                         });

// A window narrower than the 80 columns of every screen, by the probe or the line's own width:
// the caller is told once, before the welcome screen, and the session goes on.
TEST(CallerWindowAtStartUp, NarrowWindowIsToldOnceBeforeTheWelcome) {
    const std::string notice =
        "Your window is 60 columns wide, narrower than the 80 columns Ballotix draws for.";
    struct Case {
        const char* name;
        std::string answers;
        int lineColumns;
        bool told;
    };
    for (const Case& c :
         {Case{"ProbedNarrow", "\x1b[3;2R\x1b[3;60R", 0, true},
          Case{"LineSaysNarrow", "", 60, true},
          Case{"EightyColumns", "\x1b[3;2R\x1b[3;80R", 0, false}, Case{"Unknown", "", 0, false}}) {
        SessionHarness h;
        h.port.windowColumns = c.lineColumns;
        WriteSampleConfig(h.dir, {});
        h.dir.WriteLines("DORINFO1.DEF", {"B", "S", "O", "COM1", "2400 BAUD", "0", "ANN", "LEE",
                                          "Town", "1", "20", "30"});
        h.script.TypeRemote(c.answers + (c.told ? "  qy" : " qy"));
        EXPECT_EQ(h.Run({}), 0) << c.name;
        const std::string& sent = h.port.sent;
        const size_t at = sent.find(notice);
        EXPECT_EQ(at != std::string::npos, c.told) << c.name;
        if (c.told) {
            EXPECT_EQ(sent.find(notice, at + 1), std::string::npos) << c.name;
            EXPECT_LT(at, sent.find("The Multi-Compatible BBS Voting System")) << c.name;
        }
        EXPECT_NE(sent.find("Ballotix Command"), std::string::npos) << c.name;
        EXPECT_TRUE(h.script.keys.empty()) << c.name;
    }
}

}  // namespace
}  // namespace ballotix
