// Stored texts holding escape sequences (an older installation's files, or edited by hand)
// reach the caller without their control characters on every screen that shows them; the
// files keep their bytes.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "door/session/config_loading.h"
#include "door/session/door_context.h"
#include "door/voting/booth_loader.h"
#include "door/voting/results.h"
#include "door/voting/shown_text.h"
#include "door/voting/vote.h"
#include "term/caller_io.h"
#include "term/channel.h"
#include "term/local_keys.h"
#include "tests/harness/door_test_util.h"
#include "tests/harness/session_harness.h"

namespace ballotix {
namespace {

using test::SessionHarness;
using test::Visible;

// A cursor report request: the local emulation would answer it into the keyboard.
constexpr std::string_view kReport = "\x1b[6n";

// What goes is the control byte itself, not the sequence it starts: without its escape character
// "[2J" is harmless text and stays readable. Bell, carriage return, line feed and 0x7F go too,
// while bytes from 0x80 up are kept.
TEST(ShownText, DropsControlCharactersOnly) {
    EXPECT_EQ(ShownText("Sea\x1b[2Jsons\x07\r\n\x7f!"), "Sea[2Jsons!");
    EXPECT_EQ(ShownText("\x80\xC4 caf\xE9"), "\x80\xC4 caf\xE9");  // code page 437 letters stay
}

class StoredTextTest : public ::testing::Test {
  public:
    SessionHarness h;
    DoorContext& ctx = h.ctx;
    // The booth file's bytes as first written, to compare with after screens that must not change
    // it.
    std::string booth;

    void SetUp() override {
        test::WriteSampleConfig(h.dir, {{"SEASONS", "Four " + std::string(kReport) + "seasons"}});
        LoadConfig(ctx);
        ctx.caller.name = "Tom Jones";
        ctx.caller.accessLevel = 10;
        ASSERT_TRUE(OpenChannel(ctx.term, 1));
        ctx.term.AnsiEnabled = true;
        h.script.typeLocally = false;
        const std::string r(kReport);
        // Title, creator, date, question and both choices each carry the request in the middle, so
        // any screen that prints one of them unfiltered is caught. The one vote for each choice
        // agrees with the two entries in the voter file.
        h.dir.WriteLines("SEASONS.VTE", {"Sea" + r + "sons", "SAM" + r + "PLE", "3-05" + r + "94",
                                         "no", "no", "2", "0", "Which" + r + "?", "2", "1",
                                         "Spr" + r + "ing", "1", "Sum" + r + "mer"});
        h.dir.WriteLines("SEASONS.DAT", {"ANN OTHER", "1", "BOB STONE", "2"});
        booth = h.dir.Read("SEASONS.VTE");
    }
    void ExpectNothingStoredReachedTheCaller(const std::string& sent) {
        // Looks for the whole request and not for a bare escape character, because with ANSI on
        // the door sends escape codes of its own.
        EXPECT_EQ(sent.find(kReport), std::string::npos) << Visible(sent);
        // Nothing answered into the door's keyboard.
        EXPECT_FALSE(LocalKeyWaiting(ctx.term.localKeys));
    }
};

TEST_F(StoredTextTest, VoteAndChartShowTheTextsClean) {
    // Booth 1, choice 1, then the results as a chart with its two pauses, and Enter to leave the
    // command.
    h.script.TypeRemote("1\r1\rC  \r");
    MandatoryMarks noMarks{};
    VoteCommand(ctx, VotePass::kCommand, noMarks);
    const std::string sent = std::exchange(h.port.sent, {});
    ExpectNothingStoredReachedTheCaller(sent);
    // The "[6n" left behind shows that each text was printed through the filter and not dropped.
    // The list, the voting screen and the chart all have texts here.
    for (const char* shown : {"Four [6nseasons", "Voting Booth #1 Sea[6nsons", "Which[6n?",
                              "1. Spr[6ning", "Booth #1: Sea[6nsons", "SAM[6nPLE", "3-05[6n"}) {
        EXPECT_NE(sent.find(shown), std::string::npos) << shown << "\n" << Visible(sent);
    }
    // The vote rewrote the booth file: its texts are as they were, byte for byte.
    const std::string after = h.dir.Read("SEASONS.VTE");
    // The file is searched text by text instead of compared whole, since the new vote has changed
    // its counts.
    for (const char* stored : {"Sea\x1b[6nsons\r\n", "SAM\x1b[6nPLE\r\n", "Which\x1b[6n?\r\n",
                               "Spr\x1b[6ning\r\n", "Sum\x1b[6nmer\r\n"}) {
        EXPECT_NE(after.find(stored), std::string::npos) << Visible(stored);
    }
}

TEST_F(StoredTextTest, GraphAndRefusalShowTheTextsClean) {
    h.script.TypeRemote("Gxx");
    ShowResults(ctx, 1, ResultsWalk::kOneBooth);
    std::string sent = std::exchange(h.port.sent, {});
    ExpectNothingStoredReachedTheCaller(sent);
    EXPECT_NE(sent.find("Sea[6nsons"), std::string::npos) << Visible(sent);
    EXPECT_NE(sent.find("Spr[6ning"), std::string::npos) << Visible(sent);

    ctx.caller.accessLevel = -1;
    h.script.TypeRemote(" ");
    ASSERT_EQ(OpenBoothFiles(ctx, 1, BoothReader::kVoteFlow), BoothOpening::kNoAccess);
    TellBoothRefusal(CallerIoOf(ctx.term), ctx.config, ctx.voting.booth, 1,
                     BoothOpening::kNoAccess);
    sent = std::exchange(h.port.sent, {});
    ExpectNothingStoredReachedTheCaller(sent);
    EXPECT_NE(sent.find("You can't access this booth (#1 -  Sea[6nsons)!"), std::string::npos);
    EXPECT_EQ(h.dir.Read("SEASONS.VTE"), booth);
}

}  // namespace
}  // namespace ballotix
