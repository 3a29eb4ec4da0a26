#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "door/main_menu.h"
#include "door/session/log.h"
#include "door/session/quit_door.h"
#include "door/startup.h"
#include "term/caller_io.h"
#include "tests/harness/session_harness.h"

namespace ballotix {
namespace {

using test::SessionHarness;

// The search goes on behind each hit, so hits do not overlap. The needle must not be empty: the
// search would then find the same place again and the loop would not end.
int Count(const std::string& haystack, const std::string& needle) {
    int n = 0;
    for (size_t at = haystack.find(needle); at != std::string::npos;
         at = haystack.find(needle, at + needle.size())) {
        ++n;
    }
    return n;
}

const std::string kMenuTitle = "---------*Ballotix(tm)*----------";
// Starts behind the bracket with the minutes left, so it matches a prompt whatever time it shows.
const std::string kPromptEnd = " Ballotix Command [?=help]: ";

// A caller on the line at level 10, every command at level 0, ANSI off so that the bytes
// can be read as text.
struct MenuSession {
    SessionHarness h;
    enum class Ansi { kOff, kOn };
    explicit MenuSession(Ansi ansi = Ansi::kOff) {
        h.ConnectCaller("BOB", 10);
        // Set after the caller is connected, so that the test's choice is the one that stands.
        h.ctx.term.AnsiEnabled = ansi == Ansi::kOn;
        h.ctx.config.bbsType = 2;
        // The goodbye text names this board, and the quit test looks for it there.
        h.ctx.config.bbsName = "Test Board";
        InstallSessionHooks(h.ctx);
    }
    // The keys must end with q, the key that makes MainMenu return. A result of 0 means that the
    // call came to a normal end.
    int RunMenu(std::string_view keys) {
        h.script.Type(keys);
        return h.Call([&] { MainMenu(h.ctx); });
    }
};

// The counts follow from two rules: each key leads to a new prompt, and a menu comes before a
// prompt unless expert mode is on or the key was unknown. For xxq the first prompt has a menu, the
// first x turns expert mode on and brings a bare prompt, and the second x turns it off and brings
// menu and prompt: 2 menus, 3 prompts.
struct ShowingCase {
    const char* keys;
    int menus;
    int prompts;
};
// The keys as a test name: Enter spelled out.
std::string ShowingName(const ShowingCase& c) {
    // Googletest accepts only letters, digits and underscores in a generated name, so a raw
    // carriage return would be refused; z1, Enter, q becomes Keysz1Enterq.
    std::string name = "Keys";
    for (const char* k = c.keys; *k != '\0'; ++k)
        name += *k == '\r' ? std::string("Enter") : std::string(1, *k);
    return name;
}
void PrintTo(const ShowingCase& c, std::ostream* os) {
    *os << ShowingName(c);
}

class MenuShowingTest : public ::testing::TestWithParam<ShowingCase> {};

TEST_P(MenuShowingTest, MenuBeforePromptsUnlessExpert) {
    MenuSession s;
    EXPECT_EQ(s.RunMenu(GetParam().keys), 0);
    EXPECT_EQ(Count(s.h.port.sent, kMenuTitle), GetParam().menus);
    EXPECT_EQ(Count(s.h.port.sent, kPromptEnd), GetParam().prompts);
    // Every queued key was read, so the prompts counted above belong to these keys and none was
    // skipped.
    EXPECT_TRUE(s.h.script.keys.empty());
}

// For z, 1, Enter and q the three unknown keys bring a bare prompt each, so one menu goes with
// four prompts.
INSTANTIATE_TEST_SUITE_P(Keys, MenuShowingTest,
                         ::testing::Values(ShowingCase{"q", 1, 1},
                                           // Outside the command set: echo and prompt again.
                                           ShowingCase{"zq", 1, 2}, ShowingCase{"z1\rq", 1, 4},
                                           ShowingCase{"xq", 1, 2}, ShowingCase{"xxq", 2, 3},
                                           ShowingCase{"XzXQ", 2, 4}),
                         [](const auto& info) { return ShowingName(info.param); });

TEST(MainMenu, PromptShowsNameLevelAndMinutesLeft) {
    MenuSession s;
    EXPECT_EQ(s.RunMenu("zq"), 0);
    // The menu shows what the session last counted (start-up sets the whole time; this
    // session skipped it), and the watchdog counts at every key wait.
    const std::string first = "<BOB> (Access=10)\r\n(0 min. left)" + kPromptEnd + "Z\r\n";
    // Joined to the first part in one search, this proves that nothing stands between the echo of
    // the unknown key and the next prompt. The keys were typed small and are echoed as capitals.
    const std::string second = "<BOB> (Access=10)\r\n(60 min. left)" + kPromptEnd + "Q\r\n";
    EXPECT_NE(s.h.port.sent.find(first + second), std::string::npos) << s.h.port.sent;
}

TEST(MainMenu, AnsiToggleChangesTheNextPrompt) {
    MenuSession s(MenuSession::Ansi::kOn);
    // The x turns expert mode on, so no menu comes between the later prompts. The first a turns
    // colour off and the second turns it on again.
    EXPECT_EQ(s.RunMenu("xaaq"), 0);
    std::vector<bool> coloured;
    const std::string& sent = s.h.port.sent;
    for (size_t at = sent.find("<BOB>"); at != std::string::npos; at = sent.find("<BOB>", at + 1)) {
        coloured.push_back(at > 0 && sent[at - 1] == 'm');  // the end of a colour sequence
    }
    // One entry for each prompt: at the start, after x, after the first a (plain) and after the
    // second a. The toggle thus takes effect at the very next prompt.
    EXPECT_EQ(coloured, (std::vector<bool>{true, true, false, true}));
    EXPECT_TRUE(s.h.ctx.term.AnsiEnabled);
}

// The pointer to member lets one test body raise the level of whichever command the case is about.
struct RefusalCase {
    char key;
    int32_t CommandLevels::*level;
};
void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << "Key" << c.key;
}

class RefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(RefusalTest, LowerCaseKeyIsCheckedAgainstItsLevel) {
    MenuSession s;
    // One above the caller's level 10, the smallest difference that must refuse; the other
    // commands stay at level 0.
    s.h.ctx.levels.*GetParam().level = 11;
    const char lower = static_cast<char>(GetParam().key - 'A' + 'a');
    // The x keeps the menu out of the output, the small letter is the command, the blank answers
    // the pause after the refusal and q leaves.
    EXPECT_EQ(s.RunMenu(std::string{'x', lower, ' ', 'q'}), 0);
    EXPECT_NE(s.h.port.sent.find(std::string{GetParam().key} +
                                 "\r\n\r\nSorry, that command is not available at your access "
                                 "level.\r\n\r\nPress any key to continue..."),
              std::string::npos)
        << s.h.port.sent;
    // The refusal is given once, and the blank that ends the pause is not itself taken as a
    // command.
    EXPECT_EQ(Count(s.h.port.sent, "Sorry"), 1);
}

INSTANTIATE_TEST_SUITE_P(Commands, RefusalTest,
                         ::testing::Values(RefusalCase{'V', &CommandLevels::vote},
                                           RefusalCase{'L', &CommandLevels::list},
                                           RefusalCase{'R', &CommandLevels::results},
                                           RefusalCase{'E', &CommandLevels::edit},
                                           RefusalCase{'C', &CommandLevels::create},
                                           RefusalCase{'D', &CommandLevels::remove}),
                         [](const auto& info) { return std::string("Key") + info.param.key; });

TEST(MainMenu, HiddenListDoesNothingForACallerWithAccess) {
    MenuSession s;
    s.h.ctx.options.hideList = true;
    // The caller has the level for L, so it is the option and not a refusal that stops the
    // command. No key for a pause is queued: the next prompt follows straight after the echo.
    EXPECT_EQ(s.RunMenu("xlq"), 0);
    EXPECT_NE(s.h.port.sent.find("L\r\n\r\n<BOB>"), std::string::npos) << s.h.port.sent;
    // The menu shown before x took effect leaves the list line out as well, so the caller is not
    // offered a dead key.
    EXPECT_EQ(s.h.port.sent.find("<L> List"), std::string::npos);
}

// Compared byte for byte, so the two blanks at the end of the command lines count. The next test
// cuts whole lines out of this text, and the lines it names must match these exactly.
const std::string kFullMenu =
    "\r\n\f"
    "                      ---------*Ballotix(tm)*----------\r\n"
    "                      -=-=-=-=-=-=Commands=-=-=-=-=-=-\r\n"
    "\r\n"
    "            <?> Ballotix User Help   <F> Version of *Ballotix*\r\n"
    "\r\n"
    "                      <V> Vote on available booths  \r\n"
    "                      <L> List available voting booths  \r\n"
    "                      <R> Results on voting topics  \r\n"
    "\r\n"
    "                      <E> Edit a booth  \r\n"
    "                      <C> Create a new booth  \r\n"
    "                      <D> Delete a booth  \r\n"
    "\r\n"
    "    <A> Ansi Color ON/OFF  <X> Expert mode ON/OFF  <Q> Quit Ballotix\r\n"
    "\r\n"
    "\r\n"
    "                      -=-=-=-=-=-=--------=-=-=-=-=-=-\r\n"
    "                      --------------------------------\r\n"
    "\r\n";

TEST(ShowMenu, BuiltInMenuInFull) {
    MenuSession s;
    EXPECT_EQ(s.h.Call([&] { ShowMenu(s.h.ctx); }), 0);
    EXPECT_EQ(s.h.port.sent, kFullMenu);
}

TEST(ShowMenu, CommandsBeyondTheCallerAreLeftOut) {
    MenuSession s;
    // Level 11 against the caller's 10 hides two commands from different groups of the menu; the
    // empty lines between the groups must stay.
    s.h.ctx.levels.list = 11;
    s.h.ctx.levels.create = 11;
    EXPECT_EQ(s.h.Call([&] { ShowMenu(s.h.ctx); }), 0);
    std::string expected = kFullMenu;
    for (const std::string line : {"                      <L> List available voting booths  \r\n",
                                   "                      <C> Create a new booth  \r\n"}) {
        // Each line must occur in the full menu: find would otherwise return npos and erase would
        // throw out_of_range, which ends the test as a failure.
        expected.erase(expected.find(line), line.size());
    }
    EXPECT_EQ(s.h.port.sent, expected);
}

struct MenuFileCase {
    const char* name;
    MenuSession::Ansi ansi;
    std::vector<std::string> files;
    const char* menuName;
    const char* shown;  // the file's text, or "" for the built-in menu
};
void PrintTo(const MenuFileCase& c, std::ostream* os) {
    *os << c.name;
}

// Covers the choice between a menu file and the built-in menu. With ANSI the .ANS file comes first
// and the .TXT file next; without ANSI just the .TXT file counts. If neither is found the built-in
// menu is shown.
class MenuFileTest : public ::testing::TestWithParam<MenuFileCase> {};

TEST_P(MenuFileTest, FileReplacesTheBuiltInMenu) {
    const MenuFileCase& c = GetParam();
    MenuSession s(c.ansi);
    // Each file holds its own name as text, so the output tells which of several files was shown.
    for (const std::string& file : c.files) s.h.dir.WriteLines(file, {"FILE " + file});
    s.h.ctx.options.menuName = c.menuName;
    s.h.ctx.options.hideList = true;  // makes no difference to a menu file
    // Above the caller's level, which would drop a line from the built-in menu but must not keep a
    // file from being shown.
    s.h.ctx.levels.vote = 11;
    EXPECT_EQ(s.h.Call([&] { ShowMenu(s.h.ctx); }), 0);
    if (*c.shown == '\0') {
        EXPECT_NE(s.h.port.sent.find(kMenuTitle), std::string::npos);
        EXPECT_EQ(s.h.port.sent.find("FILE"), std::string::npos);
    } else {
        // With both files present just one may be sent, so the word from the files must occur
        // once.
        EXPECT_EQ(Count(s.h.port.sent, "FILE"), 1);
        EXPECT_NE(s.h.port.sent.find(std::string("FILE ") + c.shown + "\r\n"), std::string::npos)
            << s.h.port.sent;
        EXPECT_EQ(s.h.port.sent.find(kMenuTitle), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, MenuFileTest,
    ::testing::Values(
        MenuFileCase{"AnsFirst",
                     MenuSession::Ansi::kOn,
                     {"BXMENU.ANS", "BXMENU.TXT"},
                     "BXMENU",
                     "BXMENU.ANS"},
        MenuFileCase{"TxtWithAnsi", MenuSession::Ansi::kOn, {"BXMENU.TXT"}, "BXMENU", "BXMENU.TXT"},
        MenuFileCase{"TxtWithoutAnsi",
                     MenuSession::Ansi::kOff,
                     {"BXMENU.ANS", "BXMENU.TXT"},
                     "BXMENU",
                     "BXMENU.TXT"},
        MenuFileCase{
            "AnsIgnoredWithoutAnsi", MenuSession::Ansi::kOff, {"BXMENU.ANS"}, "BXMENU", ""},
        MenuFileCase{"NamedBySwitch",
                     MenuSession::Ansi::kOff,
                     {"BXMENU.TXT", "Other.TXT"},
                     "Other",
                     "Other.TXT"},
        MenuFileCase{"NoFile", MenuSession::Ansi::kOn, {}, "BXMENU", ""}),
    [](const ::testing::TestParamInfo<MenuFileCase>& info) {
        return std::string(info.param.name);
    });

TEST(ShowHelp, SameForEveryCallerButTheHiddenList) {
    for (const bool hideList : {false, true}) {
        MenuSession s;
        s.h.ctx.levels = CommandLevels{20, 20, 20, 20, 20, 20};  // may use none of them
        s.h.ctx.options.hideList = hideList;
        s.h.script.Type(" ");
        EXPECT_EQ(s.h.Call([&] { ShowHelp(CallerIoOf(s.h.ctx.term), s.h.ctx.options); }), 0);
        const std::string listLine = hideList ? "" : "  \"L\" - Lists current voting booths.\r\n";
        EXPECT_EQ(s.h.port.sent,
                  "-----*Ballotix User Help*-----------------------------------------------\r\n"
                  "Ballotix(tm) is a voting system written for an array of online\r\n"
                  "bulletin board systems. The function of this program is to provide\r\n"
                  "voting on certain topics chosen by the SysOp and/or the users. The\r\n"
                  "available commands are: ?,V,L,R,E,C,D,A,F,X,Q. \r\n"
                  "  \"?\" - Displays this help screen.\r\n"
                  "  \"V\" - Allows you to vote on the available topics.\r\n"
                  "        (votes can be changed in some booths by re-entering them again)\r\n" +
                      listLine +
                      "  \"R\" - Displays the results of the available voting booths.\r\n"
                      "  \"E\" - Allows you to edit every aspect of any voting booth. \r\n"
                      "  \"C\" - Allows you to create a new voting booth.             \r\n"
                      "  \"D\" - Allows you to delete an exisiting voting booth.      \r\n"
                      "  \"A\" - Toggles ANSI Color on/off (normally only for IBM compatibles)."
                      "\r\n"
                      "  \"F\" - Displays version number of Ballotix(tm) and other related "
                      "information.\r\n"
                      "  \"X\" - Enables/disables the showing of the command menu at the main "
                      "prompt.\r\n"
                      "  \"Q\" - Terminates the program and returns you to the main BBS.\r\n"
                      "These commands do not require the use of RETURN or ENTER.\r\n"
                      "Thank you for using Ballotix.\r\n" +
                      std::string(73, '-') + "\r\n\r\nPress any key to continue... " +
                      std::string(29, '\b'))
            << hideList;
    }
}

TEST(ShowVersionInfo, VersionLineAndAPause) {
    MenuSession s;
    s.h.script.Type(" ");
    EXPECT_EQ(s.h.Call([&] { ShowVersionInfo(CallerIoOf(s.h.ctx.term)); }), 0);
    const std::string& sent = s.h.port.sent;
    EXPECT_EQ(sent.rfind("\f\r\n*Ballotix(tm)* Voting System  Version 3.50 4/2/94\r\n", 0), 0u)
        << sent;
    EXPECT_NE(sent.find("WWIV and other Bulletin Board Systems.\r\n"), std::string::npos);
    EXPECT_NE(sent.find("For more information call:\r\n"), std::string::npos);
    EXPECT_TRUE(sent.ends_with("Press any key to continue... " + std::string(29, '\b')));
    EXPECT_TRUE(s.h.script.keys.empty());
}

// What a caller's terminal sends on its own (cursor reports, late answers to the probe) and
// function keys the door has no use for are no commands: the R of a report never runs Results
// and F2's Q never asks to quit. Only the "q" typed after them leaves the menu, at the first
// prompt.
struct SequenceCase {
    const char* name;
    std::string bytes;
};
void PrintTo(const SequenceCase& c, std::ostream* os) {
    *os << c.name;
}

class MenuSequenceTest : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(MenuSequenceTest, IsNoCommand) {
    MenuSession s;
    EXPECT_EQ(s.RunMenu(GetParam().bytes + "q"), 0);
    const std::string& sent = s.h.port.sent;
    EXPECT_EQ(Count(sent, kPromptEnd), 1) << sent;
    EXPECT_TRUE(sent.ends_with(kPromptEnd + "Q\r\n")) << sent;
    EXPECT_EQ(sent.find("Quit Ballotix?"), std::string::npos);
    EXPECT_TRUE(s.h.script.keys.empty());
}

INSTANTIATE_TEST_SUITE_P(Terminal, MenuSequenceTest,
                         ::testing::Values(SequenceCase{"CursorReport", "\x1b[12;40R"},
                                           SequenceCase{"EmptyCursorReport", "\x1b[R"},
                                           SequenceCase{"ShortCursorReport", "\x1b[1;2R"},
                                           SequenceCase{"ShiftF2", "\x1b[1;2Q"},
                                           SequenceCase{"F2", "\x1bOQ"},
                                           SequenceCase{"F5", "\x1b[15~"}),
                         [](const ::testing::TestParamInfo<SequenceCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(QuitDoor, NoReturnsToTheMenuAndYesSaysGoodbye) {
    MenuSession s;
    // The first q leaves the menu and n refuses to quit; the second q leaves it again and Enter
    // takes the default.
    s.h.script.Type("qnq\r");  // no, then the default (yes)
    const int64_t before = s.h.clock.MonotonicMs();
    int menus = 0;
    EXPECT_EQ(s.h.Call([&] {
        // The loop has no exit of its own. It ends because QuitDoor does not return after a yes,
        // and Call then reports 0.
        for (;;) {
            ++menus;
            MainMenu(s.h.ctx);
            QuitDoor(s.h.ctx, QuitConfirm::kAsk);
        }
    }),
              0);
    // Two rounds: QuitDoor came back after the no and did not come back after the yes.
    EXPECT_EQ(menus, 2);
    const std::string& sent = s.h.port.sent;
    EXPECT_NE(sent.find("Q\r\n\r\nQuit Ballotix? Are you Sure? [Y,n]: No\r\n"), std::string::npos);
    EXPECT_TRUE(sent.ends_with(
        "Q\r\n\r\nQuit Ballotix? Are you Sure? [Y,n]: Yes\r\n"
        "\r\n\r\nThank you for using *Ballotix(tm)* the Multi-Compatible BBS voting system.\r\n"
        "Now returning you to Test Board.  One Moment...\r\n"))
        << sent;
    // Quitting takes at least a second on the session's clock, which is read again after the
    // goodbye.
    EXPECT_GE(s.h.clock.MonotonicMs() - before, 1000);
    // The whole log is compared, so the refused attempt must have left no entry; the one exit is
    // followed by a rule and an empty line.
    EXPECT_EQ(s.h.dir.Read("BALLOTIX.LOG"),
              "User exiting Ballotix at 01:07 pm\r\n" + LogRule() + "\r\n");
}

TEST(QuitDoor, WithoutConfirmationEndsAtOnce) {
    MenuSession s(MenuSession::Ansi::kOn);
    // No keys are queued, so a question or a pause would find no answer.
    EXPECT_EQ(s.h.Call([&] { QuitDoor(s.h.ctx, QuitConfirm::kWithout); }), 0);
    const std::string& sent = s.h.port.sent;
    EXPECT_EQ(sent.find("Quit Ballotix?"), std::string::npos);
    // The colour codes inside the line are there with ANSI.
    EXPECT_NE(sent.find("Thank you for using \x1b["), std::string::npos);
    EXPECT_NE(sent.find("*Ballotix(tm)*\x1b["), std::string::npos);
    // Leaving without the question is still logged.
    EXPECT_NE(s.h.dir.Read("BALLOTIX.LOG").find("User exiting Ballotix at"), std::string::npos);
}

}  // namespace
}  // namespace ballotix
