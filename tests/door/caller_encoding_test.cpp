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

}  // namespace
}  // namespace ballotix
