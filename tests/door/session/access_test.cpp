#include <gtest/gtest.h>

#include <string>

#include "door/session/access.h"
#include "term/caller_io.h"
#include "tests/harness/session_harness.h"

namespace ballotix {
namespace {

using test::SessionHarness;

struct AccessCase {
    int32_t callerLevel;
    int16_t required;
    bool passes;
};
// GoogleTest allows no '-' in a parameterized test's name, so -2 becomes "Minus2". Widening to 64
// bits before negating keeps the lowest int32_t from overflowing.
std::string Signed(int32_t n) {
    return (n < 0 ? "Minus" : "") + std::to_string(n < 0 ? -int64_t{n} : int64_t{n});
}
std::string AccessName(const AccessCase& c) {
    return "Level" + Signed(c.callerLevel) + "Needs" + Signed(c.required);
}
void PrintTo(const AccessCase& c, std::ostream* os) {
    *os << AccessName(c);
}

class HasAccessTest : public ::testing::TestWithParam<AccessCase> {};

TEST_P(HasAccessTest, ComparesWithSign) {
    SessionHarness h;
    h.ConnectCaller("BOB", GetParam().callerLevel);
    bool result = !GetParam().passes;
    EXPECT_EQ(h.Call([&] {
        result =
            HasAccess(h.ctx.caller, CallerIoOf(h.ctx.term), Refusal::kSilent, GetParam().required);
    }),
              0);
    EXPECT_EQ(result, GetParam().passes);
    EXPECT_EQ(h.port.sent, "");  // a silent check sends nothing, refused or not
}

// The values beyond 16 bits catch a narrowed caller level: 40000 would wrap to -25536 and be
// refused, -40000 to 25536 and pass. An unsigned comparison would let -2 pass a required 0.
INSTANTIATE_TEST_SUITE_P(Levels, HasAccessTest,
                         ::testing::Values(AccessCase{50, 50, true}, AccessCase{49, 50, false},
                                           AccessCase{-2, -2, true}, AccessCase{-2, 0, false},
                                           AccessCase{40000, 32767, true},
                                           AccessCase{-40000, -32768, false},
                                           AccessCase{0, -32768, true}),
                         [](const auto& info) { return AccessName(info.param); });

TEST(HasAccess, RefusalIsShownAndWaitsForAKey) {
    SessionHarness h;
    h.ConnectCaller("BOB", 10);
    h.ctx.term.AnsiEnabled = false;
    h.script.Type("x");
    bool result = true;
    EXPECT_EQ(h.Call([&] {
        result = HasAccess(h.ctx.caller, CallerIoOf(h.ctx.term), Refusal::kShow, 11);
    }),
              0);
    EXPECT_FALSE(result);
    EXPECT_EQ(h.port.sent,
              "\r\nSorry, that command is not available at your access level.\r\n"
              "\r\nPress any key to continue... " +
                  std::string(29, '\b'));
    EXPECT_TRUE(h.script.keys.empty());  // the key was taken
}

// Only exact values have names: Fido 3, between 0 and 4, is not rounded to either. The scales are
// separate, as 10 is "SYSOP!" in one and unknown in the other.
TEST(LevelNames, BothScales) {
    EXPECT_EQ(FidoLevelName(-2), "Twit");
    EXPECT_EQ(FidoLevelName(0), "Disgrace");
    EXPECT_EQ(FidoLevelName(4), "Privel");
    EXPECT_EQ(FidoLevelName(10), "SYSOP!");
    EXPECT_EQ(FidoLevelName(3), "Unknown!");
    EXPECT_EQ(FidoLevelName(16), "Unknown!");
    EXPECT_EQ(OpusLevelName(16), "TWIT");
    EXPECT_EQ(OpusLevelName(64), "LIMITED");
    EXPECT_EQ(OpusLevelName(208), "SYSOP");
    EXPECT_EQ(OpusLevelName(224), "HIDDEN");
    EXPECT_EQ(OpusLevelName(10), "Unknown!");
    EXPECT_EQ(OpusLevelName(100), "Unknown!");
}

struct LevelTextCase {
    uint8_t bbsType;
    int32_t level;
    const char* shown;
    int32_t sysopLevel;  // with the configured SysOp level 77
};
std::string LevelTextName(const LevelTextCase& c) {
    return "Type" + std::to_string(c.bbsType) + "Level" + Signed(c.level);
}
void PrintTo(const LevelTextCase& c, std::ostream* os) {
    *os << LevelTextName(c);
}

class LevelTextTest : public ::testing::TestWithParam<LevelTextCase> {};

TEST_P(LevelTextTest, ByBbsType) {
    SessionHarness h;
    h.ctx.config.bbsType = GetParam().bbsType;
    h.ctx.config.sysopLevel = 77;
    h.ctx.caller.accessLevel = GetParam().level;
    EXPECT_EQ(LevelText(h.ctx.config, h.ctx.caller.accessLevel), GetParam().shown);
    EXPECT_EQ(SysopLevelFor(h.ctx.config), GetParam().sysopLevel);
}

// Level 208 under type 6 stays a number, though type 4's scale has a name for it.
INSTANTIATE_TEST_SUITE_P(
    Types, LevelTextTest,
    ::testing::Values(LevelTextCase{1, 2, "Normal", 10}, LevelTextCase{1, 100, "Unknown!", 10},
                      LevelTextCase{4, 100, "Unknown!", 208}, LevelTextCase{4, 80, "NORMAL", 208},
                      LevelTextCase{2, 100, "100", 77}, LevelTextCase{3, -5, "-5", 77},
                      LevelTextCase{5, 0, "0", 77}, LevelTextCase{6, 208, "208", 77}),
    [](const auto& info) { return LevelTextName(info.param); });

}  // namespace
}  // namespace ballotix
