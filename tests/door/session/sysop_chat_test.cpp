// The SysOp's chat: one shared line typed from both sides, its word wrap at 79 characters, and
// what each side sees.
#include <gtest/gtest.h>

#include <string>

#include "door/session/door_context.h"
#include "door/session/sysop_chat.h"
#include "door/session/sysop_keys.h"
#include "door/startup.h"
#include "term/output.h"
#include "term/prompts.h"
#include "term/screen_model.h"
#include "tests/harness/session_harness.h"

namespace ballotix {
namespace {

using test::SessionHarness;
using test::Visible;

const std::string kErase = "\b \b";

std::string Erases(int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += kErase;
    return out;
}

struct WrapCase {
    const char* name;
    std::string typed;     // typed into an empty line
    std::string sent;      // everything sent for it
    std::string lineLeft;  // the shared line afterwards
};
void PrintTo(const WrapCase& c, std::ostream* os) {
    *os << c.name;
}

class ChatWrapTest : public ::testing::TestWithParam<WrapCase> {};

TEST_P(ChatWrapTest, WrapsAtColumn79) {
    const WrapCase& c = GetParam();
    ChatLine line;
    std::string sent;
    for (const char ch : c.typed) sent += ChatType(line, ch);
    EXPECT_EQ(Visible(sent), Visible(c.sent));
    EXPECT_EQ(line.text, c.lineLeft);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ChatWrapTest,
    ::testing::Values(
        // No break point: the line ends after the 79th character; nothing moves.
        WrapCase{"NoBreakPoint", std::string(79, 'x') + "yz", std::string(79, 'x') + "\r\n" + "yz",
                 "yz"},
        WrapCase{"SeventyEightStayOnTheLine", std::string(78, 'x'), std::string(78, 'x'),
                 std::string(78, 'x')},
        // A word crossing column 79 goes to the next line whole.
        WrapCase{"WordMovesWhole", std::string(70, 'a') + " " + "bbbbbbbbbc",
                 std::string(70, 'a') + " " + "bbbbbbbb" + Erases(8) + "\r\n" + "bbbbbbbb" + "bc",
                 "bbbbbbbbbc"},
        // A hyphen is a break point too and stays on the first line.
        WrapCase{"AfterAHyphen", std::string(75, 'a') + "-" + "well",
                 std::string(75, 'a') + "-" + "wel" + Erases(3) + "\r\n" + "wel" + "l", "well"},
        // The 79th character a blank: the line ends, nothing moves.
        WrapCase{"BlankAtColumn79", std::string(78, 'a') + " z", std::string(78, 'a') + " \r\nz",
                 "z"}),
    [](const ::testing::TestParamInfo<WrapCase>& info) { return std::string(info.param.name); });

// A remote caller in the door with the hooks of start-up and the status bar drawn.
void StartRemote(SessionHarness& h) {
    h.ConnectCaller("TOM", 25);
    h.ctx.config.bbsType = 2;
    InstallSessionHooks(h.ctx);
    BuildStatusInfo(h.ctx, 2400);
    DrawStatusLine(h.ctx.term, h.ctx.status);
}

TEST(SysOpChat, BothSidesTypeIntoOneLineAndEscEnds) {
    SessionHarness h;
    StartRemote(h);
    Terminal& t = h.ctx.term;
    SendLine(t, 1, "Some menu");
    h.port.sent.clear();
    h.script.PressExtended(kScanAltC);
    h.script.TypeLocal("Hi");
    h.script.TypeRemote("yo");
    h.script.TypeLocal("\r");
    // The caller's terminal sends a function key as 0 + code, stray control bytes and a tab;
    // a DEL and a backspace from the caller each take back the last character.
    h.script.TypeRemote(std::string("a\0;", 3) + "\x01\x1a\txb\x7f\b");
    h.script.TypeLocal("c");
    h.script.TypeRemote("\x1b");
    h.script.Type("k");  // the key the interrupted prompt was waiting for
    uint8_t key = 0;
    bool inChatAfter = true;
    EXPECT_EQ(h.Call([&] {
        key = PromptKey({t, 1}, "");
        inChatAfter = h.ctx.status.inChat;
    }),
              0);
    EXPECT_EQ(key, 'k');
    EXPECT_FALSE(inChatAfter);
    EXPECT_EQ(Visible(h.port.sent),
              Visible("\x1b[1;37m\r\nThe SysOp is breaking in for a spell...\r\n\r\n\x1b[1;36m"
                      "Hiyo\r\naxb" +
                      kErase + kErase + "c\x1b[1;37m\r\nThe SysOp has left the building...\r\n"));
    // The SysOp's screen: cleared, the same text, the local hint in light grey.
    EXPECT_EQ(RowText(t.screen, 1), "");
    EXPECT_EQ(RowText(t.screen, 2), "The SysOp is breaking in for a spell...");
    EXPECT_EQ(RowText(t.screen, 3), "Press [ESC] to quit.");
    EXPECT_EQ(CellAt(t.screen, 1, 3).attr & 0x0F, 7);
    EXPECT_EQ(RowText(t.screen, 4), "");
    EXPECT_EQ(RowText(t.screen, 5), "Hiyo");
    EXPECT_EQ(RowText(t.screen, 6), "ac");
    // The empty line before the farewell ends the line typed last.
    EXPECT_EQ(RowText(t.screen, 7), "The SysOp has left the building...");
    EXPECT_EQ(RowText(t.screen, 25).substr(0, 22), "Press [Alt-H] for help");
    EXPECT_TRUE(t.screen.cursorVisible);
}

TEST(SysOpChat, LocalEscEndsAndAltCInsideTheChatIsIgnored) {
    SessionHarness h;
    StartRemote(h);
    Terminal& t = h.ctx.term;
    h.script.PressExtended(kScanAltC);
    h.script.TypeRemote("x");
    h.script.PressExtended(kScanAltC);  // already chatting
    h.script.TypeLocal("\x1b");
    h.script.Type("k");
    uint8_t key = 0;
    EXPECT_EQ(h.Call([&] { key = PromptKey({t, 1}, ""); }), 0);
    EXPECT_EQ(key, 'k');
    // One break-in and one farewell: the second Alt-C started nothing.
    const std::string& sent = h.port.sent;
    EXPECT_EQ(sent.find("breaking in"), sent.rfind("breaking in"));
    EXPECT_NE(sent.find("\x1b[1;36mx\x1b[1;37m\r\nThe SysOp has left the building..."),
              std::string::npos)
        << Visible(sent);
}

TEST(SysOpChat, KeysTypedAheadAreChatTextNotDropped) {
    SessionHarness h;
    StartRemote(h);
    Terminal& t = h.ctx.term;
    h.script.PressExtended(kScanAltC);
    h.script.TypeLocal(std::string(77, 'e'));
    // Then the SysOp types a burst before the door reads any of it: across the wrap after
    // the 79th character, an Enter and the Esc.
    auto wait = t.waitForInput;
    bool typed = false;
    t.waitForInput = [&](int ms) {
        if (h.ctx.status.inChat && h.script.keys.empty() && !typed) {
            typed = true;
            StuffKeys(t.localKeys, "fgh\rij\x1b");
            h.script.Type("k");  // once the farewell has been sent
        }
        wait(ms);
    };
    uint8_t key = 0;
    EXPECT_EQ(h.Call([&] { key = PromptKey({t, 1}, ""); }), 0);
    EXPECT_EQ(key, 'k');
    EXPECT_NE(h.port.sent.find(std::string(77, 'e') + "fg\r\nh\r\nij"), std::string::npos)
        << Visible(h.port.sent);
    EXPECT_EQ(RowText(t.screen, 6), "h");
    EXPECT_EQ(RowText(t.screen, 7), "ij");
}

TEST(SysOpChat, LongTypingWrapsOnBothScreens) {
    SessionHarness h;
    StartRemote(h);
    Terminal& t = h.ctx.term;
    h.script.PressExtended(kScanAltC);
    h.script.TypeRemote(std::string(70, 'a') + " ");
    h.script.TypeLocal("bbbbbbbbbc");
    h.script.TypeLocal("\x1b");
    h.script.Type("k");
    EXPECT_EQ(h.Call([&] { PromptKey({t, 1}, ""); }), 0);
    EXPECT_EQ(RowText(t.screen, 5), std::string(70, 'a'));
    EXPECT_EQ(RowText(t.screen, 6), "bbbbbbbbbc");
    const std::string wrapped = " bbbbbbbb" + Erases(8) + "\r\nbbbbbbbbbc";
    EXPECT_NE(h.port.sent.find(wrapped), std::string::npos) << Visible(h.port.sent);
}

}  // namespace
}  // namespace ballotix
