// Creating booths: the whole dialogue with the files it writes, a vote on the new booth, and
// the cases at the edges (full list, names, choices, levels by BBS type).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "base/text_file.h"
#include "door/manage/create_booth.h"
#include "door/records/config_file.h"
#include "door/session/config_loading.h"
#include "door/session/door_context.h"
#include "door/voting/vote.h"
#include "tests/harness/manage_test_util.h"

namespace ballotix {
namespace {

using test::BoothList;
using test::ConfigBytes;
using test::Count;
using test::CrlfText;
using test::SessionHarness;
using test::Visible;

// Each test gets its own session harness. Connect has to run before CreateBooth, since it writes
// the configuration, loads it and brings the caller in. The tests then queue all keys with
// h.script.Type, run the dialogue through h.Call, and compare the files in h.dir and the text in
// h.port.sent.
class CreateBoothTest : public ::testing::Test {
  public:
    SessionHarness h;
    // Bound to the harness declared above it; members are initialised in order of declaration, so
    // h has to stay first.
    DoorContext& ctx = h.ctx;
    // The file must be written before LoadConfig reads it. Colours are switched off last, so the
    // expected texts can be written without colour codes.
    void Connect(int bbsType, int sysopLevel, const BoothList& booths) {
        test::WriteConfig(h.dir, bbsType, sysopLevel, booths);
        LoadConfig(ctx);
        h.ConnectCaller("Tom Jones", 30);
        ctx.term.AnsiEnabled = false;
    }
};

// The new booth is not mandatory, so it is listed as "Vote" without a mark; only the first letter
// of the typed "vote" changes.
TEST_F(CreateBoothTest, NewBoothFilesLogExplanationAndAVoteOnIt) {
    Connect(5, 255, {});
    // Typed without any return in it: the text up to "vote for" is 71 characters long and " the"
    // brings it to 75, so the break has to come from the editor itself.
    const std::string explanation =
        "Tell us which pet shares your home. If you keep more than one, vote for the one you "
        "met first.";
    h.script.Type(
        "vote\rBest pet\rPets\r"  // short name, description, booth name
        "yyn"                     // add choices, change votes, not mandatory
        "20\r"                    // level, WWIV scale
        "Which pet?\r"
        "Cat\rDog\rFish\r\ry"  // three choices, then finished
        " \r"                  // the summary's pause; create it
        "y" +
        explanation +
        "\r\r"  // an explanation of two lines after the wrap
        "S"     // saved
        "n");   // no other booth
    // An ASSERT, because the file checks below mean nothing when the dialogue did not end
    // normally; the test with the damaged configuration gets 2 here instead.
    ASSERT_EQ(h.Call([&] { CreateBooth(ctx, 0); }), 0) << Visible(h.port.sent);
    // A key left over would mean that the dialogue asked fewer questions than the script answers.
    EXPECT_TRUE(h.script.keys.empty());

    EXPECT_EQ(h.dir.Read("BALLOTIX.CFG"), ConfigBytes(5, 255, {{"Vote", "Best pet"}}));
    // Line order of a booth file: booth name, creator, date, may add choices, may change votes,
    // total votes, minimum level, question, number of choices, then a vote count and a text for
    // each choice. The mandatory answer is not among them; it shows in the configuration's list.
    EXPECT_EQ(h.dir.Read("Vote.VTE"),
              CrlfText({"Pets", "Tom Jones", "1-05-94", "yes", "yes", "0", "20", "Which pet?", "3",
                        "0", "Cat", "0", "Dog", "0", "Fish"}));
    // Creating a booth makes no voter file; it is there after the vote further down.
    EXPECT_FALSE(h.dir.Exists("Vote.DAT"));
    EXPECT_EQ(h.dir.Read("BALLOTIX.LOG"), "Created new booth #1\r\n");
    EXPECT_EQ(h.dir.Read("Vote.DOC"),
              CrlfText({"Tell us which pet shares your home. If you keep more than one, vote for",
                        "the one you met first."}));

    // A reference, not a copy: once h.port.sent is cleared below, this name sees the cleared text
    // too, so checks of the creation's output have to stand before that.
    const std::string& sent = h.port.sent;
    // The word that crossed column 75 is wiped and starts the next line.
    EXPECT_NE(sent.find("vote for the\b \b\b \b\b \b\r\n2> the one you met first.\r\n3> "),
              std::string::npos)
        << Visible(sent);
    EXPECT_NE(sent.find("Booth #1\r\n"
                        "File name:      Vote.VTE\r\n"
                        "Booth name:     Pets\r\n"
                        "Created by:     Tom Jones\r\n"
                        "Created on:     1-05-94\r\n"
                        "Description:\r\n"
                        "> Best pet\r\n"
                        "Add choices?    Yes\r\n"
                        "Change votes?   Yes\r\n"
                        "Mandatory?      No\r\n"
                        "Minimum Access: 20\r\n"
                        "Question:\r\n"
                        "> Which pet?\r\n\r\n"
                        "Choice #1: Cat\r\nChoice #2: Dog\r\nChoice #3: Fish\r\n"),
              std::string::npos)
        << Visible(sent);
    // The list is edited before the booth file is created. A name clash found while editing can
    // therefore stop the booth before its file exists.
    EXPECT_NE(sent.find("\r\nEditing BALLOTIX.CFG...Finished!\r\n\r\n"
                        "Creating Vote.VTE...Finished!\r\n\r\n"
                        "New booth \"Pets\" created!\r\n\r\n"),
              std::string::npos)
        << Visible(sent);
    EXPECT_NE(sent.find("Writing file Vote.DOC...Finished!"), std::string::npos);

    // From here on the searches should see the vote's output alone; the explanation and the
    // question were already sent once while the booth was being created.
    h.port.sent.clear();
    ctx.options.resultsNeedVote = true;
    // Picks booth 1 and then choice 2, which is Dog.
    h.script.Type("1\r 2\rQ\r");
    // The test itself does not load the configuration again, so the command has to find the new
    // booth after nothing more than CreateBooth's own work.
    ASSERT_EQ(h.Call([&] { VoteCommand(ctx, VotePass::kCommand, MandatoryMarks{}); }), 0)
        << Visible(h.port.sent);
    // One vote changes two numbers: the total goes from 0 to 1, and so does the count in front of
    // Dog. The other lines stay as they were created.
    EXPECT_EQ(h.dir.Read("Vote.VTE"),
              CrlfText({"Pets", "Tom Jones", "1-05-94", "yes", "yes", "1", "20", "Which pet?", "3",
                        "0", "Cat", "1", "Dog", "0", "Fish"}));
    // A voter takes two lines, the name in upper case and the number of the choice, here 2 for
    // Dog.
    EXPECT_EQ(h.dir.Read("Vote.DAT"), CrlfText({"TOM JONES", "2"}));
    EXPECT_EQ(h.dir.Read("BALLOTIX.LOG"), "Created new booth #1\r\nUser voted on booth #1\r\n");
    EXPECT_NE(h.port.sent.find(
                  "Voting Booth #1 Pets\r\n\r\n"
                  "Tell us which pet shares your home. If you keep more than one, vote for\r\n"
                  "the one you met first.\r\n"),
              std::string::npos)
        << Visible(h.port.sent);
    // Compares positions, because a caller should read the explanation before being asked to vote.
    EXPECT_LT(h.port.sent.find("the one you met first."), h.port.sent.find("Question: Which pet?"));
}

TEST_F(CreateBoothTest, StoredTextsLeaveOutControlCharactersButTheEchoKeepsThem) {
    Connect(2, 100, {});
    h.script.Type(
        "poll\rDe\x1b[2Jsc\rNa\x07me\rnnn0\rWho\x1b[1m?\rA\x01\r\ry \r"
        "n"
        "n");
    ASSERT_EQ(h.Call([&] { CreateBooth(ctx, 0); }), 0) << Visible(h.port.sent);
    // A control sequence from the caller's terminal is no key at all; a lone control
    // character is echoed but not stored.
    EXPECT_EQ(h.dir.Read("BALLOTIX.CFG"), ConfigBytes(2, 100, {{"Poll", "Desc"}}));
    EXPECT_EQ(h.dir.Read("Poll.VTE"), CrlfText({"Name", "Tom Jones", "1-05-94", "no", "no", "0",
                                                "0", "Who?", "1", "0", "A"}));
    EXPECT_NE(h.port.sent.find("Na\x07me"), std::string::npos) << Visible(h.port.sent);
}

// Another node adds booths while this caller fills in the form: its booths stay, and the
// new one is appended after them.
TEST_F(CreateBoothTest, BoothsAddedMeanwhileByAnotherNodeStay) {
    Connect(2, 100, {{"FIRST", "First"}});
    h.script.Type("mine\r");
    // The other node writes its list while this caller types the description.
    h.script.Type("Mine\rMine\rnnn0\rQ?\rA\r\ry \rnn");
    bool written = false;
    ctx.term.hooks.statusKeyCheck = [&] {
        if (!written && h.script.keys.size() < 40) {
            test::WriteConfig(h.dir, 2, 100, {{"FIRST", "First"}, {"OTHER", "Other's"}});
            written = true;
        }
    };
    ASSERT_EQ(h.Call([&] { CreateBooth(ctx, 0); }), 0) << Visible(h.port.sent);
    ASSERT_TRUE(written);
    EXPECT_EQ(h.dir.Read("BALLOTIX.CFG"),
              ConfigBytes(2, 100, {{"FIRST", "First"}, {"OTHER", "Other's"}, {"Mine", "Mine"}}));
    EXPECT_EQ(h.dir.Read("BALLOTIX.LOG"), "Created new booth #3\r\n");
}

TEST_F(CreateBoothTest, NameTakenMeanwhileByAnotherNodeIsNotListedTwice) {
    Connect(2, 100, {});
    h.script.Type("same\rMine\rMine\rnnn0\rQ?\rA\r\ry \rn");
    bool written = false;
    ctx.term.hooks.statusKeyCheck = [&] {
        if (!written && h.script.keys.size() < 20) {
            test::WriteConfig(h.dir, 2, 100, {{"SAME", "Theirs"}});
            written = true;
        }
    };
    ASSERT_EQ(h.Call([&] { CreateBooth(ctx, 0); }), 0) << Visible(h.port.sent);
    ASSERT_TRUE(written);
    EXPECT_EQ(h.dir.Read("BALLOTIX.CFG"), CrlfText({"2", "1", "100", "", "", "Test Board",
                                                    "TEST SYSOP", "0", "1", "SAME", "Theirs"}));
    EXPECT_FALSE(h.dir.Exists("Same.VTE"));
    EXPECT_NE(h.port.sent.find("Editing BALLOTIX.CFG...\r\nThat .VTE file already exists!"),
              std::string::npos)
        << Visible(h.port.sent);
    EXPECT_EQ(h.dir.Read("BALLOTIX.LOG"), "");
}

TEST_F(CreateBoothTest, ConfigurationDamagedMeanwhileEndsTheDoorWritingNothing) {
    Connect(2, 100, {});
    h.script.Type("mine\rMine\rMine\rnnn0\rQ?\rA\r\ry \rnn");
    bool written = false;
    ctx.term.hooks.statusKeyCheck = [&] {
        if (!written && h.script.keys.size() < 20) {
            test::WriteConfig(h.dir, 9, 100, {});
            written = true;
        }
    };
    EXPECT_EQ(h.Call([&] { CreateBooth(ctx, 0); }), 2);
    ASSERT_TRUE(written);
    EXPECT_FALSE(h.dir.Exists("Mine.VTE"));
    EXPECT_NE(h.port.sent.find("Invalid BBS program type: #9"), std::string::npos)
        << Visible(h.port.sent);
}

// ---- Edge cases ----

// The keys of one booth from its description on: texts, three no answers, the level keys,
// the question, the choice keys (ending the list), the summary's pause, yes, no explanation.
std::string RestOfBooth(const std::string& levelKeys, const std::string& choiceKeys = "Yes\r\ry",
                        const std::string& pauses = " ") {
    // RestOfBooth("5\r") gives "Desc\rName\rnnn5\rQuestion?\rYes\r\ry \rn". The last n declines
    // the explanation and not another booth, so each case adds its own y or n for that question.
    return "Desc\rName\rnnn" + levelKeys + "Question?\r" + choiceKeys + pauses + "\rn";
}

// Gives "C1\r" to "C40\r" with no empty line and no y behind them, because the fortieth choice
// ends the list by itself.
std::string FortyChoices() {
    std::string keys;
    for (int i = 1; i <= 40; ++i) keys.append("C").append(std::to_string(i)).append("\r");
    return keys;
}

// One run of the dialogue: the configuration to start from, the keys to type, and what must be
// sent and stored. The defaults describe an empty list with no preset level, so a case sets just
// what differs.
struct CreateCase {
    std::string name;
    int bbsType = 2;
    int sysopLevel = 100;
    BoothList booths;
    // Passed to CreateBooth as it is; with 0 the dialogue asks for a level, with 50 it takes 50
    // for each booth.
    int32_t preset = 0;
    std::string keys;
    std::vector<std::string> shown;
    std::vector<std::string> notShown;
    // Written as the list stores them, so a mandatory booth carries its "!" here, while its booth
    // file is looked up without it.
    BoothList added;                  // entries appended to the list
    // May be shorter than added; booths beyond its end have no level compared.
    std::vector<std::string> levels;  // minimum access level of each added booth file
    std::vector<std::pair<std::string, size_t>> counted;  // texts shown this many times
    // -1 leaves the number unchecked. 0 cannot serve for that, because a booth without choices is
    // a case of its own.
    int choiceCount = -1;                                 // of the first added booth, when checked
};

// GoogleTest finds this function by its argument's type and uses it to show a parameter; without
// it a failure would print the bytes of the struct.
void PrintTo(const CreateCase& c, std::ostream* os) {
    *os << c.name;
}

const std::string kFull = "Sorry, you can not create more than 100 booths.";
// The message names six characters, but the dialogue sends it for others as well, such as a colon,
// a pipe or a control character.
const std::string kInvalid =
    "Invalid name! The characters \" \",\".\",\"?\",\"/\",\"\\\" and \"*\" are not accepted.";
const std::string kExists = "That .VTE file already exists!";
const std::string kFinished = "Are you finished entering all the choices?";

std::vector<CreateCase> AllCreateCases() {
    std::vector<CreateCase> cases;
    // Starts each case from the defaults and runs fill at once, before add returns, so a lambda
    // may capture the caller's locals by reference.
    const auto add = [&](std::string name, const std::function<void(CreateCase&)>& fill) {
        CreateCase c;
        c.name = std::move(name);
        fill(c);
        cases.push_back(std::move(c));
    };
    add("ListFullAsksNothing", [&](CreateCase& c) {
        c.booths = test::NumberedBooths(100);
        c.shown = {kFull};
        c.notShown = {"Create a New Booth", "Enter a shortened"};
    });
    // With 99 booths there is room for one more. The y then asks for another, but the list now
    // holds 100, so the message comes and no further key is needed.
    add("NinetyNineThenOneMoreFillsTheList", [&](CreateCase& c) {
        c.booths = test::NumberedBooths(99);
        c.keys = "last\r" + RestOfBooth("5\r") + "y";
        c.shown = {kFull};
        c.added = {{"Last", "Desc"}};
        c.levels = {"5"};
    });
    add("HyphenAndUnderscoreAreAccepted", [&](CreateCase& c) {
        c.keys = "my-poll\r" + RestOfBooth("1\r") + "y" + "my_poll\r" + RestOfBooth("1\r") + "n";
        c.notShown = {kInvalid};
        c.added = {{"My-poll", "Desc"}, {"My_poll", "Desc"}};
        c.levels = {"1", "1"};
    });
    // "pets" clashes with PETS because names are compared without regard to case; the dialogue
    // then asks for the name again and takes "cats".
    add("DuplicateInAnotherCase", [&](CreateCase& c) {
        c.booths = {{"PETS", "Pets"}};
        c.keys = "pets\rcats\r" + RestOfBooth("0\r") + "n";
        c.shown = {kExists};
        c.notShown = {kInvalid};
        c.added = {{"Cats", "Desc"}};
    });
    // The "!" in the list is a mark and no part of the name, so "Pets" still clashes with "!PETS".
    add("DuplicateOfAMandatoryBooth", [&](CreateCase& c) {
        c.booths = {{"!PETS", "Pets"}};
        c.keys = "Pets\rcats\r" + RestOfBooth("0\r") + "n";
        c.shown = {kExists};
        c.added = {{"Cats", "Desc"}};
    });
    // "a b" is both in the list and contains a blank. The two checks do not exclude each other, so
    // one answer brings both messages, once each, before "ab" is accepted.
    add("BothMessagesForOneAnswer", [&](CreateCase& c) {
        c.booths = {{"A B", "Odd"}};
        c.keys = "a b\rab\r" + RestOfBooth("0\r") + "n";
        c.added = {{"Ab", "Desc"}};
        c.counted = {{kExists, 1}, {kInvalid, 1}};
    });
    // "pOLL" must become "POLL"; a rule that also lowered the rest would give "Poll".
    add("OnlyTheFirstLetterIsUpperCased", [&](CreateCase& c) {
        c.keys = "pOLL\r" + RestOfBooth("0\r") + "n";
        c.added = {{"POLL", "Desc"}};
    });
    // The keys are spelled out because RestOfBooth answers no to all three questions, and here the
    // third one, mandatory, needs a y.
    add("MandatoryBoothIsListedWithItsMark", [&](CreateCase& c) {
        c.keys = "must\rDesc\rName\rnny0\rQuestion?\rYes\r\ry \rnn";
        c.added = {{"!Must", "Desc"}};
    });
    // An empty first choice followed by y ends the list at once, and a booth with no choices is
    // still created.
    add("NoChoices", [&](CreateCase& c) {
        c.keys = "none\r" + RestOfBooth("0\r", "\ry") + "n";
        c.shown = {kFinished};
        c.added = {{"None", "Desc"}};
        c.choiceCount = 0;
    });
    // The list stops at 40 without asking whether the caller is finished. So many choices make the
    // summary pause twice, hence the two blanks.
    add("FortyChoicesEndWithoutTheQuestion", [&](CreateCase& c) {
        c.keys = "forty\r" + RestOfBooth("0\r", FortyChoices(), "  ") + "n";
        c.notShown = {kFinished, "Enter Choice #41"};
        c.added = {{"Forty", "Desc"}};
        c.choiceCount = 40;
    });
    // The second booth matters here: the preset has to last for the whole dialogue and not just
    // for the first booth.
    add("PresetLevelIsNeverAsked", [&](CreateCase& c) {
        c.preset = 50;
        c.keys = "one\r" + RestOfBooth("") + "y" + "two\r" + RestOfBooth("") + "n";
        c.notShown = {"Enter minimum access level"};
        c.added = {{"One", "Desc"}, {"Two", "Desc"}};
        c.levels = {"50", "50"};
    });
    add("WithoutPresetEveryBoothAsks", [&](CreateCase& c) {
        c.keys = "one\r" + RestOfBooth("7\r") + "y" + "two\r" + RestOfBooth("8\r") + "n";
        c.added = {{"One", "Desc"}, {"Two", "Desc"}};
        c.levels = {"7", "8"};
        c.counted = {{"Enter minimum access level [0-64000]: ", 2}};
    });
    // 3, 12 and the empty answer are each followed by the same prompt again, with neither an error
    // nor the offer to abort. With the accepted -2 that makes four prompts.
    add("FidoLevelsListedAndChecked", [&](CreateCase& c) {
        c.bbsType = 1;
        c.keys = "fido\r" + RestOfBooth("3\r12\r\r-2\r") + "n";
        c.shown = {"Fido and Opus 1.0x's access levels:", "-2 = Twit", "10 = SysOp"};
        c.notShown = {"Incorrect", "Abort creating"};
        c.added = {{"Fido", "Desc"}};
        c.levels = {"-2"};
        c.counted = {{"Enter minimum access level: ", 4}};
    });
    add("FidoTopLevel", [&](CreateCase& c) {
        c.bbsType = 1;
        c.keys = "fido\r" + RestOfBooth("10\r") + "n";
        c.added = {{"Fido", "Desc"}};
        c.levels = {"10"};
    });
    // 200 is not accepted although it lies below the accepted 208, so the levels are a list and
    // not a range.
    add("OpusLevelsListedAndChecked", [&](CreateCase& c) {
        c.bbsType = 4;
        c.keys = "opus\r" + RestOfBooth("200\r208\r") + "n";
        c.shown = {"Opus 1.1x's access levels:", "176 = AsstSysop (Opus only)"};
        c.notShown = {"Incorrect"};
        c.added = {{"Opus", "Desc"}};
        c.levels = {"208"};
        c.counted = {{"Enter minimum access level: ", 2}};
    });
    // The configured level is the upper bound and is itself allowed: 101 is refused with a
    // message, 100 is taken.
    add("DoorSysBoundIsTheSysOpLevel", [&](CreateCase& c) {
        c.bbsType = 6;
        c.sysopLevel = 100;
        c.keys = "pcb\r" + RestOfBooth("101\r100\r") + "n";
        c.shown = {"Enter minimum access level [0-100]: ", "Incorrect Value!"};
        c.added = {{"Pcb", "Desc"}};
        c.levels = {"100"};
    });
    // With a numeric range an empty answer offers to abort. The n declines, and the level is asked
    // again and answered with 9.
    add("EmptyLevelAsksWhetherToAbort", [&](CreateCase& c) {
        c.keys = "lvl\r" + RestOfBooth("\rn9\r") + "n";
        c.shown = {"Abort creating this booth? [y,N]: No"};
        c.added = {{"Lvl", "Desc"}};
        c.levels = {"9"};
    });
    // An empty description and a y end the whole dialogue; no key follows, because another booth
    // is not offered after an abort.
    add("AbortAtTheDescriptionWritesNothing", [&](CreateCase& c) {
        c.keys = "gone\r\ry";
        c.shown = {"Abort creating this booth? [y,N]: Yes"};
        c.notShown = {"Editing BALLOTIX.CFG"};
    });
    // Of the last two keys the first refuses to create the booth and the second declines another
    // one. Nothing is asked about an explanation in between.
    add("NoAtTheConfirmationWritesNothing", [&](CreateCase& c) {
        c.keys = "keep\rDesc\rName\rnnn0\rQuestion?\rYes\r\ry nn";
        c.notShown = {"Editing BALLOTIX.CFG"};
    });
    // Each refused character, between two allowed ones; the Part's list and what DOS or Linux
    // cannot take in a file name.
    const std::vector<std::pair<std::string, std::string>> refused = {
        {"Blank", " "},     {"Star", "*"},       {"Dot", "."},      {"Slash", "/"},
        {"Question", "?"},  {"Backslash", "\\"}, {"Colon", ":"},    {"Control", "\x01"},
        {"Escape", "\x1b"}, {"Pipe", "|"},       {"LessThan", "<"}, {"Quote", "\""}};
    for (const auto& [label, refusedChar] : refused) {
        // A plain copy, because C++17 does not let a lambda capture a structured binding.
        const std::string ch = refusedChar;
        add("Refused" + label, [&](CreateCase& c) {
            c.keys = "a" + ch + "b\rok\r" + RestOfBooth("0\r") + "n";
            c.added = {{"Ok", "Desc"}};
            // Exactly one message: the refused name brings it once, and "ok" does not bring it
            // again.
            c.counted = {{kInvalid, 1}};
        });
    }
    // A typed "!" would look like the mandatory mark in the list, so it is refused. It has a case
    // of its own because the others put their character between two letters.
    add("RefusedMarkInFront", [&](CreateCase& c) {
        c.keys = "!ab\rok\r" + RestOfBooth("0\r") + "n";
        c.added = {{"Ok", "Desc"}};
        c.counted = {{kInvalid, 1}};
    });
    return cases;
}

class CreateEdgeTest : public ::testing::TestWithParam<CreateCase> {};

TEST_P(CreateEdgeTest, DialogueAndList) {
    const CreateCase& c = GetParam();
    SessionHarness h;
    DoorContext& ctx = h.ctx;
    test::WriteConfig(h.dir, c.bbsType, c.sysopLevel, c.booths);
    LoadConfig(ctx);
    h.ConnectCaller("Tom Jones", 10);
    ctx.term.AnsiEnabled = false;
    h.script.Type(c.keys);
    ASSERT_EQ(h.Call([&] { CreateBooth(ctx, c.preset); }), 0) << Visible(h.port.sent);
    EXPECT_TRUE(h.script.keys.empty()) << Visible(h.port.sent);
    const std::string& sent = h.port.sent;
    for (const std::string& text : c.shown) {
        EXPECT_NE(sent.find(text), std::string::npos) << text << "\n" << Visible(sent);
    }
    for (const std::string& text : c.notShown) {
        EXPECT_EQ(sent.find(text), std::string::npos) << text << "\n" << Visible(sent);
    }
    for (const auto& [text, times] : c.counted) EXPECT_EQ(Count(sent, text), times) << text;

    BoothList expected = c.booths;
    expected.insert(expected.end(), c.added.begin(), c.added.end());
    // Without an added booth the file must not have been saved. The version text searched for is
    // absent from what the harness writes, so finding it would point to a save by the door.
    if (c.added.empty()) {
        EXPECT_FALSE(h.dir.Read("BALLOTIX.CFG").find("Ballotix* Version") != std::string::npos);
    } else {
        EXPECT_EQ(h.dir.Read("BALLOTIX.CFG"), ConfigBytes(c.bbsType, c.sysopLevel, expected));
    }
    for (size_t i = 0; i < c.added.size(); ++i) {
        std::string file = c.added[i].first;
        if (file.front() == '!') file.erase(0, 1);
        TextInFile in;
        ASSERT_EQ(OpenTextIn(in, file + ".VTE"), 0) << file;
        // Skips name, creator, date, the two yes or no lines and the total votes; the seventh line
        // is the minimum level.
        for (int line = 1; line <= 6; ++line) ReadTextLine(in);
        const std::string level = ReadTextLine(in);
        if (i < c.levels.size()) {
            EXPECT_EQ(level, c.levels[i]) << file;
        }
        // Steps over the question, so that the next line read is the number of choices.
        ReadTextLine(in);
        if (i == 0 && c.choiceCount >= 0) {
            EXPECT_EQ(ReadTextLine(in), std::to_string(c.choiceCount));
        }
    }
}

// The case names become part of the test names, so they have to be unique and free of blanks and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Create, CreateEdgeTest, ::testing::ValuesIn(AllCreateCases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace ballotix

namespace ballotix {
namespace {

// The main menu's C in a whole session started with a preset level: no level is asked and
// the booth gets the preset one.
TEST(CreateBoothSession, MainMenuCreateWithPresetLevel) {
    test::SessionHarness h;
    test::WriteConfig(h.dir, 2, 100, {});
    // No level stands between "nnn" and the question, because /A50 has set it. After the booth one
    // n declines the explanation, the next another booth; a pause leads back to the menu, where q
    // and y end the session.
    h.script.Type(
        "bob\r  C"
        "poll\rDesc\rName\rnnn"
        "Question?\rYes\r\ry \rn"
        "n"
        " "
        "qy");
    EXPECT_EQ(h.Run({"/T", "/A50"}), 0) << test::Visible(h.port.sent);
    EXPECT_TRUE(h.script.keys.empty());
    EXPECT_EQ(h.ScreenHistory().find("Enter minimum access level"), std::string::npos);
    EXPECT_EQ(h.dir.Read("Poll.VTE"), test::CrlfText({"Name", "BOB", "1-05-94", "no", "no", "0",
                                                      "50", "Question?", "1", "0", "Yes"}));
    // Searched for and not compared whole, since a full session writes other lines to the log
    // before this one.
    EXPECT_NE(h.dir.Read("BALLOTIX.LOG").find("\r\nCreated new booth #1\r\n"), std::string::npos);
}

}  // namespace
}  // namespace ballotix
