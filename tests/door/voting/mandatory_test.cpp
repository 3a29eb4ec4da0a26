// The mandatory pass before the first main menu: which booths it leads through, what a caller
// who voted already sees, how it ends, the bulletin, and "/MF" holding the choice prompt.
#include "door/voting/mandatory.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "door/session/config_loading.h"
#include "door/session/door_context.h"
#include "door/startup.h"
#include "tests/harness/door_test_util.h"
#include "tests/harness/session_harness.h"

namespace ballotix {
namespace {

using test::Count;
using test::SessionHarness;
using test::Visible;

constexpr char kRequest[] = "The SysOp has requested that you vote on the following voting booths.";
constexpr char kMore[] = "Would you like to vote on more voting topics?";

class MandatoryTest : public ::testing::Test {
  public:
    SessionHarness h;
    DoorContext& ctx = h.ctx;

    // Booths by file name as the list holds them ("!" for mandatory); every booth is the
    // sample booth, and the caller has voted on those named in votedOn.
    void MakeBooths(const std::vector<std::string>& booths,
                    const std::vector<std::string>& votedOn) {
        std::vector<std::pair<std::string, std::string>> list;
        for (const std::string& name : booths) list.emplace_back(name, "About " + name);
        test::WriteSampleConfig(h.dir, list);
        for (std::string name : booths) {
            if (name.starts_with("!")) name.erase(0, 1);
            bool voted = false;
            for (const std::string& v : votedOn) voted = voted || v == name;
            // One vote, the one its voter file holds: booth and voter file agree.
            test::SampleBooth booth;
            booth.total = 1;
            for (test::Choice& choice : booth.choices) choice.votes = 0;
            booth.choices[voted ? 1 : 0].votes = 1;
            h.dir.WriteLines(name + ".VTE", booth.Lines());
            h.dir.WriteLines(name + ".DAT", voted ? std::vector<std::string>{"TOM JONES", "2"}
                                                  : std::vector<std::string>{"ANN LEE", "1"});
        }
        LoadConfig(ctx);
        InstallSessionHooks(ctx);
        h.ConnectCaller("TOM JONES", 10);
        ctx.term.AnsiEnabled = false;
    }

    // Runs the pass; the exit code when it ended the door, -1 when it let the caller go on.
    int Pass(std::string_view keys) {
        h.script.TypeRemote(keys);
        bool goOn = false;
        const int code = h.Call([&] { goOn = MandatoryBooths(ctx); });
        return goOn ? -1 : code;
    }
};

TEST_F(MandatoryTest, MarksFollowTheExclamationMark) {
    MakeBooths({"!SEASONS", "PETS", "!TOOLS"}, {});
    const MandatoryMarks marks = BuildMandatoryMarks(ctx.config);
    for (int n = 0; n <= 100; ++n) EXPECT_EQ(marks[n], n == 1 || n == 3) << n;
}

TEST_F(MandatoryTest, NoMarksReturnsAtOnce) {
    MakeBooths({"SEASONS", "PETS"}, {});
    h.dir.WriteLines("MANDBULL.TXT", {"WHY YOU MUST VOTE"});
    EXPECT_EQ(Pass(""), -1);
    EXPECT_EQ(h.port.sent, "");
}

TEST_F(MandatoryTest, AlreadyVotedBoothsArePassedOverThenTheQuestion) {
    MakeBooths({"!SEASONS", "PETS", "!TOOLS"}, {"SEASONS", "TOOLS"});
    EXPECT_EQ(Pass("y"), -1);
    const std::string& sent = h.port.sent;
    EXPECT_EQ(Count(sent, "You've already voted on booth #"), 2u) << Visible(sent);
    const size_t request = sent.find(kRequest);
    const size_t first = sent.find("You've already voted on booth #1.\r\n");
    const size_t third = sent.find("You've already voted on booth #3.\r\n");
    const size_t question = sent.find(std::string(kMore) + " [Y,n]: Yes\r\n");
    ASSERT_NE(question, std::string::npos) << Visible(sent);
    EXPECT_LT(request, first);
    EXPECT_LT(first, third);
    EXPECT_LT(third, question);
    EXPECT_EQ(sent.find("Which Choice?"), std::string::npos);
}

TEST_F(MandatoryTest, NoToTheQuestionEndsTheDoor) {
    MakeBooths({"!SEASONS", "PETS"}, {"SEASONS"});
    EXPECT_EQ(Pass("n"), 0);
    EXPECT_NE(h.port.sent.find("Thank you for using "), std::string::npos);
    EXPECT_NE(h.dir.Read("BALLOTIX.LOG").find("User exiting Ballotix at "), std::string::npos);
}

TEST_F(MandatoryTest, AllBoothsMarkedEndsWithoutTheQuestion) {
    MakeBooths({"!SEASONS", "!PETS"}, {"SEASONS", "PETS"});
    EXPECT_EQ(Pass(""), 0);
    EXPECT_EQ(h.port.sent.find(kMore), std::string::npos) << Visible(h.port.sent);
    EXPECT_NE(h.port.sent.find("Thank you for using "), std::string::npos);
}

// Enter at the choice prompt: with /M it leaves the booth without a vote, with /MF it does
// not, and the vote that follows is counted.
struct EnterCase {
    const char* name;
    bool forceVote;
    const char* keys;
    const char* voterFile;
};
void PrintTo(const EnterCase& c, std::ostream* os) {
    *os << c.name;
}

class MandatoryEnterTest : public MandatoryTest, public ::testing::WithParamInterface<EnterCase> {};

TEST_P(MandatoryEnterTest, AtTheChoicePrompt) {
    MakeBooths({"!SEASONS", "PETS"}, {});
    ctx.options.forceVote = GetParam().forceVote;
    ctx.options.resultsNeedVote = false;
    Pass(GetParam().keys);
    EXPECT_EQ(h.dir.Read("SEASONS.DAT"), GetParam().voterFile) << Visible(h.port.sent);
    EXPECT_NE(h.port.sent.find(kMore), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Switches, MandatoryEnterTest,
    ::testing::Values(EnterCase{"SlashMLeavesTheBooth", false, "\r\rn", "ANN LEE\r\n1\r\n"},
                      EnterCase{"SlashMFHoldsThePrompt", true, "\r3\rq\rn",
                                "ANN LEE\r\n1\r\nTOM JONES\r\n3\r\n"}),
    [](const ::testing::TestParamInfo<EnterCase>& info) { return std::string(info.param.name); });

// Which bulletin is shown: MANDBULL.ANS only to a caller with ANSI, else MANDBULL.TXT.
struct BulletinCase {
    const char* name;
    bool ansi;
    bool ansFile;
    bool txtFile;
    const char* shown;  // "" for none
};
void PrintTo(const BulletinCase& c, std::ostream* os) {
    *os << c.name;
}

class MandatoryBulletinTest : public MandatoryTest,
                              public ::testing::WithParamInterface<BulletinCase> {};

TEST_P(MandatoryBulletinTest, ShowsTheRightFile) {
    const BulletinCase& c = GetParam();
    MakeBooths({"!SEASONS", "PETS"}, {"SEASONS"});
    ctx.term.AnsiEnabled = c.ansi;
    if (c.ansFile) h.dir.WriteLines("MANDBULL.ANS", {"ANSI BULLETIN"});
    if (c.txtFile) h.dir.WriteLines("MANDBULL.TXT", {"TEXT BULLETIN"});
    EXPECT_EQ(Pass(" y"), -1);
    const std::string& sent = h.port.sent;
    EXPECT_EQ(sent.find("ANSI BULLETIN") != std::string::npos, std::string(c.shown) == "ANS");
    EXPECT_EQ(sent.find("TEXT BULLETIN") != std::string::npos, std::string(c.shown) == "TXT");
    if (*c.shown != '\0') {
        EXPECT_LT(sent.find("BULLETIN"), sent.find("Press any key"));
        EXPECT_LT(sent.find("Press any key"), sent.find(kRequest));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, MandatoryBulletinTest,
    ::testing::Values(BulletinCase{"AnsiCallerGetsAns", true, true, true, "ANS"},
                      BulletinCase{"PlainCallerGetsTxtEvenWithAns", false, true, true, "TXT"},
                      BulletinCase{"AnsiCallerWithOnlyTxt", true, false, true, "TXT"},
                      BulletinCase{"PlainCallerWithOnlyAnsSeesNone", false, true, false, ""},
                      BulletinCase{"NoFiles", true, false, false, ""}),
    [](const ::testing::TestParamInfo<BulletinCase>& info) {
        return std::string(info.param.name);
    });

}  // namespace
}  // namespace ballotix

namespace ballotix {
namespace {

// A whole remote session with a quiet start ("/M" or "/MF" with a mandatory booth listed, or
// "/Q"): the info screen keeps the ANSI setting of the caller's drop file, so a caller without
// ANSI gets MANDBULL.TXT and never an escape code.
struct QuietStartCase {
    const char* name;
    const char* quietSwitch;
    const char* graphics;  // DORINFO1.DEF's graphics line: "0" none, "1" ANSI
    const char* keys;
    const char* shown;     // what the caller is shown after the info screen
    const char* notShown;  // the bulletin the caller must not get
};
void PrintTo(const QuietStartCase& c, std::ostream* os) {
    *os << c.name;
}

class MandatoryQuietStartTest : public ::testing::TestWithParam<QuietStartCase> {};

TEST_P(MandatoryQuietStartTest, KeepsTheCallersAnsi) {
    const QuietStartCase& c = GetParam();
    SessionHarness h;
    test::WriteSampleConfig(h.dir, {{"!SEASONS", "Which season?"}, {"PETS", "Which pet?"}});
    for (const char* booth : {"SEASONS", "PETS"}) {
        h.dir.WriteLines(std::string(booth) + ".VTE", test::SampleBooth{}.Lines());
        h.dir.WriteLines(std::string(booth) + ".DAT", {"JANE ROE", "1"});
    }
    h.dir.WriteLines("MANDBULL.ANS", {"\x1b[1;33mANSI BULLETIN"});
    h.dir.WriteLines("MANDBULL.TXT", {"TEXT BULLETIN"});
    h.dir.WriteLines("DORINFO1.DEF", {"TEST BOARD", "TEST", "SYSOP", "COM1", "19200 BAUD,N,8,1",
                                      "0", "JANE", "ROE", "TOWN", c.graphics, "10", "30"});
    h.script.TypeRemote(c.keys);
    EXPECT_EQ(h.Run({c.quietSwitch}), 0);
    const std::string& sent = h.port.sent;
    EXPECT_NE(sent.find("Copyright (c) 1989-94"), std::string::npos) << "the info screen";
    EXPECT_NE(sent.find(c.shown), std::string::npos) << Visible(sent);
    EXPECT_EQ(sent.find(c.notShown), std::string::npos) << Visible(sent);
    const bool ansi = std::string_view(c.graphics) == "1";
    EXPECT_EQ(h.ctx.term.AnsiEnabled, ansi);
    EXPECT_EQ(sent.find('\x1b') != std::string::npos, ansi) << Visible(sent);
}

INSTANTIATE_TEST_SUITE_P(
    Callers, MandatoryQuietStartTest,
    // With a mandatory booth: the pause after the bulletin, then no to more booths. With
    // "/Q": the main menu, and quit.
    ::testing::Values(
        QuietStartCase{"PlainCallerWithSlashM", "/M", "0", " n", "TEXT BULLETIN", "ANSI"},
        QuietStartCase{"PlainCallerWithSlashMF", "/MF", "0", " n", "TEXT BULLETIN", "ANSI"},
        QuietStartCase{"AnsiCallerWithSlashM", "/M", "1", " n", "ANSI BULLETIN", "TEXT"},
        QuietStartCase{"PlainCallerWithSlashQ", "/Q", "0", "qy", "Ballotix Command", "BULLETIN"}),
    [](const ::testing::TestParamInfo<QuietStartCase>& info) {
        return std::string(info.param.name);
    });

}  // namespace
}  // namespace ballotix
