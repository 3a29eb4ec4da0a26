// Mouse reports through the key decoder, as the setup asks the terminal for them.
#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

#include "term/key_decoder.h"

namespace ballotix {
namespace {

// `bytes` is fed to the decoder in one piece; `clicks` are the column and row pairs expected from
// it and `keys` the key codes. An empty list means that nothing of that kind may come out.
struct ReportCase {
    const char* name;
    std::string bytes;
    std::vector<MouseClick> clicks;
    std::vector<uint16_t> keys;
};
// Printed as its name, so that the tests are named the same on every build.
void PrintTo(const ReportCase& c, std::ostream* os) {
    *os << c.name;
}

class MouseReports : public ::testing::TestWithParam<ReportCase> {};

TEST_P(MouseReports, BecomeClicksNotKeys) {
    KeyDecoder d;
    // Has to be set before the bytes are decoded; it is off in a new decoder, and then reports
    // yield no clicks.
    d.mouseReports = true;
    std::vector<uint16_t> keys;
    DecodeKeyBytes(d, GetParam().bytes, 0, keys);
    EXPECT_EQ(d.clicks, GetParam().clicks);
    EXPECT_EQ(keys, GetParam().keys);
    // A report must be used up whole, with no part of it left waiting to be joined to the next
    // bytes.
    EXPECT_FALSE(DecoderHasPending(d));
}

// SGR reports give button, column and row in decimal and end in M for a press, m for a release.
// Shift adds 4 to the button and still counts as a click. X10 reports add 32 to each value
// instead, so column 120 is sent as byte 152, which is negative where char is signed and must be
// read as unsigned.
INSTANTIATE_TEST_SUITE_P(
    Decoder, MouseReports,
    ::testing::Values(ReportCase{"SgrPress", "\x1b[<0;12;7M", {{12, 7}}, {}},
                      ReportCase{"SgrRelease", "\x1b[<0;12;7m", {}, {}},
                      ReportCase{"SgrRightButton", "\x1b[<2;12;7M", {}, {}},
                      ReportCase{"SgrWheel", "\x1b[<64;12;7M", {}, {}},
                      ReportCase{"SgrMotion", "\x1b[<32;12;7M", {}, {}},
                      ReportCase{"SgrWithShift", "\x1b[<4;80;25M", {{80, 25}}, {}},
                      ReportCase{"SgrThenKey", "\x1b[<0;1;2Mx", {{1, 2}}, {'x'}},
                      ReportCase{"X10Press",
                                 std::string("\x1b[M") + char(32) + char(32 + 5) + char(32 + 9),
                                 {{5, 9}},
                                 {}},
                      ReportCase{"X10Release",
                                 std::string("\x1b[M") + char(35) + char(32 + 5) + char(32 + 9),
                                 {},
                                 {}},
                      ReportCase{"X10FarColumn",
                                 std::string("\x1b[M") + char(32) + char(32 + 120) + char(32 + 3),
                                 {{120, 3}},
                                 {}},
                      ReportCase{"KeysStillKeys", "\x1b[A\x1b[21~", {}, {72 << 8, 68 << 8}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MouseReports, WithoutThemTheReportsAreNoKeysAsBefore) {
    KeyDecoder d;
    std::vector<uint16_t> keys;
    // The same bytes as in the SgrPress row: without the flag they are still swallowed whole, not
    // passed on as typed characters.
    DecodeKeyBytes(d, "\x1b[<0;12;7M", 0, keys);
    EXPECT_TRUE(keys.empty());
    EXPECT_TRUE(d.clicks.empty());
}

TEST(MouseReports, AFloodKeepsOnlyTheFirstClicks) {
    KeyDecoder d;
    d.mouseReports = true;
    std::vector<uint16_t> keys;
    std::string bytes;
    // The 40 reports have to outnumber kMaxPendingClicks; if that limit is raised above 40, this
    // count must grow with it. All name the same cell, so the test checks how many clicks are
    // kept, not which.
    for (int i = 0; i < 40; ++i) bytes += "\x1b[<0;1;1M";
    DecodeKeyBytes(d, bytes, 0, keys);
    EXPECT_EQ(d.clicks.size(), kMaxPendingClicks);
    EXPECT_TRUE(keys.empty());
}

}  // namespace
}  // namespace ballotix
