/*
 * Checks the voter list of a booth, a file of name and choice line pairs, from loading through a
 * changed or added vote to the saved text. Loading fills the list and also finds the caller,
 * leaving the position and choice in a CallerVote that saving then uses, so a test loads, sets
 * CurrentChoice and saves in that order. Most tests work on text in memory through the Voters
 * helper; the last goes through a file on disk. Positions count from 1.
 */
#include "door/records/voter_file.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/halt.h"
#include "door/records/config_file.h"
#include "tests/harness/door_test_util.h"
#include "tests/harness/session_harness.h"

namespace ballotix {
namespace {

using test::CrlfText;

// The voter table is large; the tests keep it off the stack as the door keeps it in its
// context.
struct Voters {
    std::unique_ptr<VoterList> list = std::make_unique<VoterList>();
    CallerVote vote;
    bool withinLimit = false;

    // Puts the text straight into the file object, so no disk file is involved. The list and the
    // vote are kept from one call to the next, which lets a test see whether a second load clears
    // what the first left.
    void Load(const std::string& data, const std::string& caller) {
        TextInFile file;
        file.data = data;
        withinLimit = LoadVoterFile(file, caller, *list, vote);
    }
    // totalVotes is the number of entries to write, the new voter included when one is appended;
    // it need not agree with the count in the list.
    std::string Save(CallerEntry entry, const std::string& caller, int32_t totalVotes) {
        TextOutFile file{"X.DAT", {}};
        SaveVoterFile(file, entry, caller, totalVotes, *list, vote);
        return file.data;
    }
};

TEST(VoterFileTest, CallerIsFoundWithoutRegardToCase) {
    // Blanks count, at the end as well as inside a name. Bytes above 127 are compared as they
    // stand, so 0x8E and 0x84 differ while the plain letters around them match in either case.
    const struct {
        const char* inFile;
        const char* caller;
        bool found;
    } cases[] = {
        {"JOHN DOE", "john doe", true},    {"JOHN DOE", "John Doe", true},
        {"john doe", "JOHN DOE", true},    {"JOHN DOE", "JOHN DOE ", false},
        {"JOHN  DOE", "JOHN DOE", false},  {"J\x8eRGEN", "j\x8ergen", true},
        {"J\x8eRGEN", "J\x84RGEN", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caller);
        Voters v;
        v.Load(CrlfText({"SOMEONE", "1", c.inFile, "2"}), c.caller);
        EXPECT_TRUE(v.withinLimit);
        EXPECT_EQ(v.list->count, 2);
        EXPECT_EQ(v.vote.HasVoted, c.found);
        if (c.found) {
            EXPECT_EQ(v.vote.CurrentChoice, 2);
            EXPECT_EQ(v.vote.VoterIndex, 2);
        }
    }
}

TEST(VoterFileTest, LastOccurrenceIsTheCallersAndOnlyItChanges) {
    Voters v;
    v.Load(CrlfText({"ME", "1", "ALICE", "2", "me", "3", "BOB", "0"}), "Me");
    ASSERT_TRUE(v.vote.HasVoted);
    EXPECT_EQ(v.vote.VoterIndex, 3);
    EXPECT_EQ(v.vote.CurrentChoice, 3);

    v.vote.CurrentChoice = 1;
    // The earlier ME keeps its 1 and entry 3 goes from 3 to 1. The name me comes back as ME
    // because names are written in upper case.
    EXPECT_EQ(v.Save(CallerEntry::kChanged, "Me", 4),
              CrlfText({"ME", "1", "ALICE", "2", "ME", "1", "BOB", "0"}));
}

TEST(VoterFileTest, ChangedVoteKeepsItsPlace) {
    Voters v;
    v.Load(CrlfText({"ALICE", "1", "CAROL", "2", "BOB", "1"}), "carol");
    ASSERT_TRUE(v.vote.HasVoted);
    v.vote.CurrentChoice = 1;
    EXPECT_EQ(v.Save(CallerEntry::kChanged, "carol", 3),
              CrlfText({"ALICE", "1", "CAROL", "1", "BOB", "1"}));
}

TEST(VoterFileTest, EmptyFileHasNoVoters) {
    Voters v;
    // Looks like the result of an earlier booth, so the load has to reset HasVoted itself even
    // though there is no entry to read.
    v.vote = CallerVote{true, 3, 2};
    v.Load("", "Anyone");
    EXPECT_TRUE(v.withinLimit);
    EXPECT_EQ(v.list->count, 0);
    EXPECT_FALSE(v.vote.HasVoted);
}

TEST(VoterFileTest, NewVoterGoesToTheEndInUpperCase) {
    Voters v;
    v.Load(CrlfText({"ALICE", "1", "bob", "2", "CAROL", "0"}), "Dave Smith");
    ASSERT_FALSE(v.vote.HasVoted);
    v.vote.CurrentChoice = 2;
    // The total is 4, the three voters loaded and the new one. bob, whose vote did not change, is
    // written in upper case as well.
    const std::string saved = v.Save(CallerEntry::kAppended, "Dave Smith", 4);
    EXPECT_EQ(saved, CrlfText({"ALICE", "1", "BOB", "2", "CAROL", "0", "DAVE SMITH", "2"}));

    Voters again;
    again.Load(saved, "dave smith");
    EXPECT_TRUE(again.vote.HasVoted);
    EXPECT_EQ(again.vote.VoterIndex, 4);
}

TEST(VoterFileTest, LongNameIsStoredCutAndRecognised) {
    const std::string name = "Bartholomew Fitzgerald-Worthington Jr";  // 37 characters
    const std::string longer = name + "III";                           // 40
    Voters v;
    // Names are compared after being cut to 36 characters, so callers who agree that far count as
    // the same voter.
    v.Load("", longer);
    v.vote.CurrentChoice = 1;
    const std::string saved = v.Save(CallerEntry::kAppended, longer, 1);
    EXPECT_EQ(saved, CrlfText({"BARTHOLOMEW FITZGERALD-WORTHINGTON J", "1"}));

    Voters next;
    next.Load(saved, longer);
    EXPECT_TRUE(next.vote.HasVoted);
    // A file entry written longer than the field is cut the same way and still matches.
    next.Load(CrlfText({"BARTHOLOMEW FITZGERALD-WORTHINGTON JR III", "2"}), longer);
    EXPECT_TRUE(next.vote.HasVoted);
    EXPECT_EQ(next.list->entries[1].VoterName, "BARTHOLOMEW FITZGERALD-WORTHINGTON J");
}

std::string ManyVoters(int n) {
    std::string data;
    for (int i = 1; i <= n; ++i) data += "VOTER " + std::to_string(i) + "\r\n" + "1\r\n";
    return data;
}

TEST(VoterFileTest, TableHoldsAtMostAThousandVoters) {
    Voters full;
    full.Load(ManyVoters(kMaxVoters), "VOTER 1000");
    EXPECT_TRUE(full.withinLimit);
    EXPECT_EQ(full.list->count, kMaxVoters);
    EXPECT_EQ(full.vote.VoterIndex, kMaxVoters);

    Voters over;
    over.Load(ManyVoters(kMaxVoters + 1), "VOTER 1001");
    EXPECT_FALSE(over.withinLimit);
    EXPECT_EQ(over.list->count, kMaxVoters);
    // The table starts at entry 1, so index kMaxVoters is its last place and not one past the end.
    EXPECT_EQ(over.list->entries[kMaxVoters].VoterName, "VOTER 1000");
    EXPECT_FALSE(over.vote.HasVoted);  // the entry past the table is not taken in

    // No entry is ever written past the table.
    try {
        // Appending as number 1001 must raise 201, the range error, before anything is stored
        // outside the table. If the call returns, the next line fails the test.
        over.Save(CallerEntry::kAppended, "VOTER 1001", kMaxVoters + 1);
        ADD_FAILURE() << "wrote a voter past the table";
    } catch (const RunError& e) {
        EXPECT_EQ(e.number, 201);
    }
}

TEST(VoterFileTest, NoVoterOfAnotherBoothIsLeftBehind) {
    Voters v;
    v.Load(CrlfText({"A", "1", "B", "2", "C", "3", "D", "4", "E", "5"}), "X");
    v.Load(CrlfText({"F", "1", "G", "2"}), "X");
    EXPECT_EQ(v.list->count, 2);
    // The first load filled five entries and the second two, so entry 3 must be back to its
    // default and not still hold C.
    EXPECT_EQ(v.list->entries[3], VoterEntry{});

    // The booth says 4 votes but its voter file was lost: the entries never read are
    // written empty, the new voter last.
    v.Load(CrlfText({"A", "1", "B", "2", "C", "3"}), "X");
    v.Load("", "New Voter");
    v.vote.CurrentChoice = 2;
    // With a total of 4 and none loaded, places 1 to 3 are written as an empty name and 0, and the
    // new voter takes place 4. A, B and C of the other booth must not appear.
    EXPECT_EQ(v.Save(CallerEntry::kAppended, "New Voter", 4),
              CrlfText({"", "0", "", "0", "", "0", "NEW VOTER", "2"}));

    // The same when the caller of the vote flow never loaded this booth's file at all.
    Voters stale;
    stale.Load(CrlfText({"A", "1", "B", "2"}), "X");
    // The names A and B are still in the entries; just the count says they do not belong here.
    // Saving must go by the count and write place 1 empty.
    stale.list->count = 0;
    stale.vote = CallerVote{};
    stale.vote.CurrentChoice = 1;
    EXPECT_EQ(stale.Save(CallerEntry::kAppended, "New", 2), CrlfText({"", "0", "NEW", "1"}));
}

TEST(VoterFileTest, BadChoiceNumberIsRunError106) {
    // A choice is a signed 16-bit number: 40000 and -32769 are each outside its range, while the
    // others are not whole numbers.
    for (const char* number : {"two", "40000", "-32769", "1.5"}) {
        SCOPED_TRACE(number);
        Voters v;
        try {
            v.Load(CrlfText({"ALICE", "1", "BOB", number}), "Bob");
            ADD_FAILURE() << "no run-time error";
        } catch (const RunError& e) {
            EXPECT_EQ(e.number, 106);
        }
    }
    Voters v;
    // Both ends of the range are accepted. The number stops at the first blank, so text after it
    // on the line is ignored, whereas 1.5 above is an error.
    v.Load(CrlfText({"ALICE", "-32768", "BOB", "32767 and a comment"}), "bob");
    EXPECT_EQ(v.list->entries[1].ChoiceNumber, -32768);
    EXPECT_EQ(v.vote.CurrentChoice, 32767);
}

TEST(VoterFileTest, PathIsDataPathFileNameAndExtension) {
    DoorConfig config;
    // The mark in front of the file name is not part of the path. The data path is put in front as
    // it is, so it needs its own closing backslash.
    config.booths[3] = {"!SEASON", ""};
    EXPECT_EQ(VoterFilePath(config, 3), "SEASON.DAT");
    config.dataPath = "C:\\BX\\";
    EXPECT_EQ(VoterFilePath(config, 3), "C:\\BX\\SEASON.DAT");
}

TEST(VoterFileTest, FileOnDiskRoundTrips) {
    test::ScratchDir dir;
    dir.WriteLines("SEASON.DAT", {"ALICE", "1", "BOB", "2"});
    DoorConfig config;
    config.booths[1] = {"SEASON", ""};
    TextInFile in;
    ASSERT_EQ(OpenTextIn(in, VoterFilePath(config, 1)), 0);
    auto list = std::make_unique<VoterList>();
    CallerVote vote;
    ASSERT_TRUE(LoadVoterFile(in, "bob", *list, vote));
    vote.CurrentChoice = 1;
    TextOutFile out{VoterFilePath(config, 1), {}};
    // A changed vote adds no entry, so the total stays 2. The text is gathered in the output
    // object, and CommitTextFile then has to put it on disk before the file is read back.
    SaveVoterFile(out, CallerEntry::kChanged, "bob", 2, *list, vote);
    CommitTextFile(out);
    EXPECT_EQ(dir.Read("SEASON.DAT"), CrlfText({"ALICE", "1", "BOB", "1"}));
}

}  // namespace
}  // namespace ballotix
