// The booth list and the booth prompt.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "door/records/config_file.h"
#include "door/session/config_loading.h"
#include "door/session/door_context.h"
#include "door/voting/booth_list.h"
#include "term/caller_io.h"
#include "term/channel.h"
#include "term/screen_model.h"
#include "tests/harness/door_test_util.h"
#include "tests/harness/session_harness.h"

namespace ballotix {
namespace {

using test::Count;
using test::SessionHarness;
using test::Visible;

std::vector<std::pair<std::string, std::string>> NumberedBooths(int n) {
    std::vector<std::pair<std::string, std::string>> booths;
    for (int i = 1; i <= n; ++i) {
        const std::string number = std::to_string(i);
        booths.emplace_back("B" + number, "Booth number " + number);
    }
    return booths;
}

class BoothListTest : public ::testing::Test {
  protected:
    SessionHarness h;
    DoorContext& ctx = h.ctx;

    void SetUp() override {
        ctx.caller.accessLevel = 10;
        ASSERT_TRUE(OpenChannel(ctx.term, 1));
        h.script.typeLocally = false;
    }
    void UseBooths(const std::vector<std::pair<std::string, std::string>>& booths) {
        test::WriteSampleConfig(h.dir, booths);
        LoadConfig(ctx);
    }
    std::string TakeSent() { return std::exchange(h.port.sent, std::string()); }
};

TEST_F(BoothListTest, PadWriteFillsUpToTheWidthAndNeverCuts) {
    struct Case {
        std::string text, tail;
        int width;
        std::string sent;
    } cases[] = {{"ab", "- ", 5, "ab   - "},
                 {"abcde", "- ", 5, "abcde- "},
                 {"abcdefg", "|", 5, "abcdefg|"},
                 {"", "x", 3, "   x"}};
    for (const Case& c : cases) {
        PadWrite(CallerIoOf(ctx.term), c.text, c.tail, c.width);
        EXPECT_EQ(TakeSent(), c.sent) << c.text;
    }
}

TEST_F(BoothListTest, ListShowsFileNamesInColumnsWithTheirColours) {
    UseBooths(
        {{"SEASONS", "Which season do you like best?"}, {"!RULES", "Quiet hours (mandatory)"}});
    ListBooths(ctx);
    EXPECT_EQ(Visible(TakeSent()),
              Visible("\x1b[1;37m\r\nOne Second...OK.\r\n\r\n"
                      "\x1b[1;34mVoting Booths---------\r\n\r\n"
                      "\x1b[1;32m1. SEASONS    - \x1b[1;33mWhich season do you like best?\r\n"
                      "\x1b[1;32m2. RULES      - \x1b[1;33mQuiet hours (mandatory)\r\n"));
    EXPECT_EQ(RowText(ctx.term.screen, 7), "2. RULES      - Quiet hours (mandatory)");
}

TEST_F(BoothListTest, ListReadsTheConfigurationAgainEveryTime) {
    UseBooths({{"SEASONS", "Seasons"}});
    test::WriteSampleConfig(h.dir, {{"SEASONS", "Seasons"}, {"PETS", "Added by another node"}});
    ListBooths(ctx);
    EXPECT_EQ(ctx.config.boothCount, 2);
    EXPECT_NE(TakeSent().find("2. PETS       - \x1b[1;33mAdded by another node\r\n"),
              std::string::npos);
}

TEST_F(BoothListTest, EmptyListHintsAtCreatingOnlyWithTheCreateLevel) {
    UseBooths({});
    const std::string none = "\x1b[1;32mSorry, no voting booths are presently available.\r\n";
    const std::string hint =
        "Why not create your own voting booth? Use the \"C\" option at the main menu.\r\n";
    struct Case {
        int32_t createLevel;
        bool hinted;
    } cases[] = {{10, true}, {0, true}, {11, false}};
    for (const Case& c : cases) {
        ctx.levels.create = c.createLevel;
        ListBooths(ctx);
        const std::string sent = TakeSent();
        EXPECT_NE(sent.find(none), std::string::npos);
        EXPECT_EQ(sent.find(hint) != std::string::npos, c.hinted) << c.createLevel;
        EXPECT_TRUE(sent.ends_with(c.hinted ? hint : none)) << c.createLevel;
    }
}

TEST_F(BoothListTest, LongListPausesAfterEveryTwentyTwoBooths) {
    UseBooths(NumberedBooths(45));
    h.script.TypeRemote("yy");
    ListBooths(ctx);
    std::string sent = TakeSent();
    ASSERT_EQ(Count(sent, "Continue?"), 2u);
    for (int after : {22, 44}) {
        EXPECT_NE(
            sent.find("Booth number " + std::to_string(after) + "\r\n\x1b[1;37mContinue? [Y,n]: "),
            std::string::npos)
            << after;
    }
    EXPECT_NE(sent.find("Booth number 45\r\n"), std::string::npos);

    h.script.TypeRemote("n");
    ListBooths(ctx);
    sent = TakeSent();
    EXPECT_EQ(Count(sent, "Continue?"), 1u);
    EXPECT_NE(sent.find("Booth number 22\r\n"), std::string::npos);
    EXPECT_EQ(sent.find("Booth number 23"), std::string::npos);
}

TEST_F(BoothListTest, PromptOffersAllBoothsOutsideTheEditorOnly) {
    UseBooths(NumberedBooths(7));
    struct Case {
        bool ansi, editor;
        std::string prompt;
    } cases[] = {
        {false, false, "Which Booth? [1-7,A=All Booths,L=ReList,Enter=Quit]: "},
        {false, true, "Which Booth? [1-7,L=ReList,Enter=Quit]: "},
        {true, false,
         "Which Booth? [\x1b[0;37;40m1-7\x1b[1;37m,\x1b[0;37;40mA=All Booths\x1b[1;37m,"
         "\x1b[0;37;40mL=ReList\x1b[1;37m,\x1b[0;37;40mEnter=Quit\x1b[1;37m]: "},
    };
    for (const Case& c : cases) {
        ctx.term.AnsiEnabled = c.ansi;
        ctx.EditorMode = c.editor;
        h.script.TypeRemote("\r");
        EXPECT_EQ(ChooseBooth(ctx), 0);
        const std::string sent = TakeSent();
        EXPECT_NE(sent.find(c.prompt), std::string::npos) << Visible(sent);
    }
}

TEST_F(BoothListTest, AnswersToTheBoothPrompt) {
    UseBooths(NumberedBooths(7));
    ctx.term.AnsiEnabled = false;
    struct Case {
        std::string keys;
        bool editor;
        int16_t result;
        size_t refusals;  // "Incorrect Input!" lines
        size_t prompts;
    } cases[] = {
        {"\r", false, 0, 0, 1},
        {"7\r", false, 7, 0, 1},
        {"0\r\r", false, 0, 1, 2},
        {"101\r\r", false, 0, 1, 2},
        {"50\r\r", false, 0, 0, 2},  // above the booth count: asked again without a word
        {"8\r3\r", false, 3, 0, 2},
        {"12x\r\r", false, 0, 1, 2},
        {"-1\r\r", false, 0, 1, 2},
        {"a\r", false, kAllBoothsChosen, 0, 1},
        {"A5\r", false, kAllBoothsChosen, 0, 1},
        {"a\r3\r", true, 3, 0, 2},  // no all-booths answer in the editor, and no message
    };
    for (const Case& c : cases) {
        ctx.EditorMode = c.editor;
        h.script.TypeRemote(c.keys);
        EXPECT_EQ(ChooseBooth(ctx), c.result) << Visible(c.keys);
        const std::string sent = TakeSent();
        EXPECT_EQ(Count(sent, "Incorrect Input!"), c.refusals) << Visible(c.keys);
        EXPECT_EQ(Count(sent, "Which Booth? ["), c.prompts) << Visible(c.keys);
    }
}

TEST_F(BoothListTest, RelistAnswerListsAgainBeforeAskingAgain) {
    UseBooths(NumberedBooths(3));
    for (std::string_view keys : {"L\r2\r", "r9\r2\r"}) {
        h.script.TypeRemote(keys);
        EXPECT_EQ(ChooseBooth(ctx), 2);
        const std::string sent = TakeSent();
        EXPECT_EQ(Count(sent, "Voting Booths---------"), 1u) << keys;
        EXPECT_EQ(Count(sent, "Which Booth? ["), 2u) << keys;
    }
}

TEST_F(BoothListTest, WithoutBoothsOnlyEnterAndAllLeave) {
    UseBooths({});
    ctx.term.AnsiEnabled = false;
    h.script.TypeRemote("1\r\r");
    EXPECT_EQ(ChooseBooth(ctx), 0);
    std::string sent = TakeSent();
    EXPECT_EQ(Count(sent, "Which Booth? [1-0,A=All Booths,L=ReList,Enter=Quit]: "), 2u);
    EXPECT_EQ(sent.find("Incorrect Input!"), std::string::npos);
    h.script.TypeRemote("a\r");
    EXPECT_EQ(ChooseBooth(ctx), kAllBoothsChosen);
}

}  // namespace
}  // namespace ballotix
