// Opening a booth: each reader's rule for missing, unreadable and stale voter files, and the
// votes on booths whose two files disagree.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "door/session/config_loading.h"
#include "door/session/door_context.h"
#include "door/voting/booth_loader.h"
#include "door/voting/cast_vote.h"
#include "door/voting/vote.h"
#include "term/caller_io.h"
#include "term/channel.h"
#include "tests/harness/door_test_util.h"
#include "tests/harness/session_harness.h"

namespace ballotix {
namespace {

using test::SessionHarness;
using Booth = test::SampleBooth;

enum class VoterFileState { kMissing, kUnreadable, kListsCaller, kListsOthers };

struct ReaderCase {
    const char* name;
    BoothReader reader;
    int total;  // TotalVotes of the booth file
    VoterFileState voterFile;
    bool resultsNeedVote;
    int minAccess;
    std::optional<BoothOpening> opening;  // nullopt: the door ends with run-time error 5
    bool hasVoted;
    int voters;            // entries in the list afterwards
    bool voterFileExists;  // afterwards
};
void PrintTo(const ReaderCase& c, std::ostream* os) {
    *os << c.name;
}

class BoothLoaderTest : public ::testing::Test {
  public:
    SessionHarness h;
    DoorContext& ctx = h.ctx;
    void SetUp() override {
        test::WriteSampleConfig(h.dir, {{"SEASONS", "Seasons"}});
        LoadConfig(ctx);
        ctx.caller.name = "Tom Jones";
        ctx.caller.accessLevel = 10;
        ASSERT_TRUE(OpenChannel(ctx.term, 1));
        ctx.term.AnsiEnabled = false;
        h.script.typeLocally = false;
    }
};

class BoothReaderTest : public BoothLoaderTest, public ::testing::WithParamInterface<ReaderCase> {};

TEST_P(BoothReaderTest, FollowsTheReadersRule) {
    const ReaderCase& c = GetParam();
    Booth booth;
    booth.total = c.total;
    booth.minAccess = c.minAccess;
    h.dir.WriteLines("SEASONS.VTE", booth.Lines());
    switch (c.voterFile) {
        case VoterFileState::kMissing:
            break;
        case VoterFileState::kUnreadable:
            std::filesystem::create_directory(h.dir.path() + "/SEASONS.DAT");
            break;
        case VoterFileState::kListsCaller:
            h.dir.WriteLines("SEASONS.DAT", {"ANN OTHER", "1", "TOM JONES", "2"});
            break;
        case VoterFileState::kListsOthers:
            h.dir.WriteLines("SEASONS.DAT", {"ANN OTHER", "1", "BOB STONE", "2"});
            break;
    }
    ctx.options.resultsNeedVote = c.resultsNeedVote;
    ctx.voting.callerVote.HasVoted = true;  // left from another booth
    BoothOpening opening = BoothOpening::kOpened;
    const int code = h.Call([&] { opening = OpenBoothFiles(ctx, 1, c.reader); });
    if (!c.opening) {
        EXPECT_EQ(code, 5);
        return;
    }
    EXPECT_EQ(code, 0);
    EXPECT_EQ(opening, *c.opening);
    EXPECT_EQ(ctx.voting.booth.TotalVotes, c.total);
    EXPECT_EQ(ctx.voting.callerVote.HasVoted, c.hasVoted);
    EXPECT_EQ(ctx.voting.voters.count, c.voters);
    EXPECT_EQ(std::filesystem::exists(h.dir.path() + "/SEASONS.DAT"), c.voterFileExists);
}

using R = BoothReader;
using O = BoothOpening;
using V = VoterFileState;
INSTANTIATE_TEST_SUITE_P(
    Rules, BoothReaderTest,
    ::testing::Values(ReaderCase{"VoteFlowCreatesMissing", R::kVoteFlow, 2, V::kMissing, false, 0,
                                 O::kOpened, false, 0, true},
                      ReaderCase{"VoteFlowEndsOnUnreadable", R::kVoteFlow, 2, V::kUnreadable, false,
                                 0, std::nullopt, false, 0, true},
                      ReaderCase{"VoteFlowFindsTheCaller", R::kVoteFlow, 2, V::kListsCaller, false,
                                 0, O::kOpened, true, 2, true},
                      ReaderCase{"VoteFlowSkipsStaleFileOfBoothWithoutVotes", R::kVoteFlow, 0,
                                 V::kListsCaller, false, 0, O::kOpened, false, 0, true},
                      ReaderCase{"VoteFlowRefusesLowLevel", R::kVoteFlow, 2, V::kMissing, false, 11,
                                 O::kNoAccess, false, 0, false},
                      ReaderCase{"VoteFlowAtTheLimit", R::kVoteFlow, 1000, V::kListsOthers, false,
                                 0, O::kVoterLimit, false, 2, true},
                      ReaderCase{"RecordCreatesNothing", R::kRecordVote, 2, V::kMissing, false, 11,
                                 O::kOpened, false, 0, false},
                      ReaderCase{"RecordEndsOnUnreadable", R::kRecordVote, 2, V::kUnreadable, false,
                                 0, std::nullopt, false, 0, true},
                      ReaderCase{"RecordSkipsStaleFileOfBoothWithoutVotes", R::kRecordVote, 0,
                                 V::kListsCaller, false, 0, O::kOpened, false, 0, true},
                      ReaderCase{"ResultsCreateNothing", R::kResults, 2, V::kMissing, false, 0,
                                 O::kOpened, false, 0, false},
                      ReaderCase{"ResultsTakeUnreadableAsNotVoted", R::kResults, 2, V::kUnreadable,
                                 false, 0, O::kOpened, false, 0, true},
                      ReaderCase{"ResultsNeedAVoteBeforeTheLevel", R::kResults, 2, V::kListsOthers,
                                 true, 11, O::kMustVoteFirst, false, 2, true},
                      ReaderCase{"ResultsRefuseLowLevel", R::kResults, 2, V::kListsCaller, true, 11,
                                 O::kNoAccess, true, 2, true},
                      ReaderCase{"EditorCreatesMissingAndFillsBlanks", R::kEditor, 3, V::kMissing,
                                 false, 11, O::kOpened, false, 3, true},
                      ReaderCase{"EditorReadsTotalVotesEntries", R::kEditor, 1, V::kListsCaller,
                                 false, 0, O::kOpened, false, 1, true},
                      ReaderCase{"BoothOnlyLeavesTheVoterFile", R::kBoothOnly, 2, V::kListsCaller,
                                 false, 11, O::kOpened, false, 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A booth list entry is a name in the data directory, never a path: an entry edited by hand
// to reach another directory is a missing booth for every reader, and no file there is read
// or created (a first vote would otherwise create the voter file beside the foreign booth).
struct PathEntryCase {
    const char* name;
    const char* entry;
};
void PrintTo(const PathEntryCase& c, std::ostream* os) {
    *os << c.name;
}

class PathEntryTest : public BoothLoaderTest,
                      public ::testing::WithParamInterface<PathEntryCase> {};

TEST_P(PathEntryTest, IsAMissingBoothForEveryReader) {
    std::filesystem::create_directory(h.dir.path() + "/DATA");
    std::filesystem::create_directory(h.dir.path() + "/OUT");
    std::filesystem::create_directory(h.dir.path() + "/DATA/SUB");
    // What each entry would reach from the data directory, a booth without a voter file.
    for (const char* reached :
         {"OUT/E.VTE", "DATA/SUB/VOTE.VTE", "DATA/A..B.VTE", "DATA/...VTE", "DATA/C:VOTE.VTE"}) {
        h.dir.WriteLines(reached, Booth{}.Lines());
    }
    ctx.config.dataPath = "DATA\\";
    ctx.config.booths[1].fileName = GetParam().entry;
    for (BoothReader reader :
         {BoothReader::kVoteFlow, BoothReader::kRecordVote, BoothReader::kResults,
          BoothReader::kEditor, BoothReader::kBoothOnly}) {
        EXPECT_EQ(OpenBoothFiles(ctx, 1, reader), BoothOpening::kBoothMissing)
            << static_cast<int>(reader);
    }
    for (const char* created :
         {"OUT/E.DAT", "DATA/SUB/VOTE.DAT", "DATA/A..B.DAT", "DATA/...DAT", "DATA/C:VOTE.DAT"}) {
        EXPECT_FALSE(h.dir.Exists(created)) << created;
    }
}

INSTANTIATE_TEST_SUITE_P(Entries, PathEntryTest,
                         ::testing::Values(PathEntryCase{"BackslashesUp", "..\\OUT\\E"},
                                           PathEntryCase{"SlashesUp", "../OUT/E"},
                                           PathEntryCase{"MandatoryUp", "!..\\OUT\\E"},
                                           PathEntryCase{"Subdirectory", "SUB\\VOTE"},
                                           PathEntryCase{"SubdirectorySlash", "SUB/VOTE"},
                                           PathEntryCase{"DriveColon", "C:VOTE"},
                                           PathEntryCase{"DotDotInside", "A..B"},
                                           PathEntryCase{"DotDotAlone", ".."}),
                         [](const auto& info) { return std::string(info.param.name); });

// The same names without a separator are booths of the data directory.
TEST_F(BoothLoaderTest, PlainEntriesStillOpen) {
    std::filesystem::create_directory(h.dir.path() + "/DATA");
    h.dir.WriteLines("DATA/VOTE.VTE", Booth{}.Lines());
    h.dir.WriteLines("DATA/VOTE.DAT", {"ANN OTHER", "1"});
    ctx.config.dataPath = "DATA\\";
    for (const char* entry : {"VOTE", "!VOTE", "vote", "VOTE.X"}) {
        ctx.config.booths[1].fileName = entry;
        const bool exists = std::string_view(entry) != "VOTE.X";
        EXPECT_EQ(OpenBoothFiles(ctx, 1, BoothReader::kBoothOnly),
                  exists ? BoothOpening::kOpened : BoothOpening::kBoothMissing)
            << entry;
    }
}

TEST_F(BoothLoaderTest, MissingBoothFileIsToldWithItsPath) {
    EXPECT_EQ(OpenBoothFiles(ctx, 1, BoothReader::kVoteFlow), BoothOpening::kBoothMissing);
    TellBoothRefusal(CallerIoOf(ctx.term), ctx.config, ctx.voting.booth, 1,
                     BoothOpening::kBoothMissing);
    EXPECT_EQ(h.port.sent, "Can't find SEASONS.VTE, aborting. Please inform SysOp.\r\n");
}

TEST_F(BoothLoaderTest, EditorListHoldsBlankEntriesPastTheFilesEnd) {
    Booth booth;
    booth.total = 3;
    h.dir.WriteLines("SEASONS.VTE", booth.Lines());
    h.dir.WriteLines("SEASONS.DAT", {"ANN OTHER", "1"});
    ctx.voting.voters.entries[2] = VoterEntry{"LEFT FROM ANOTHER BOOTH", 4};
    ASSERT_EQ(OpenBoothFiles(ctx, 1, BoothReader::kEditor), BoothOpening::kOpened);
    ASSERT_EQ(ctx.voting.voters.count, 3);
    EXPECT_EQ(ctx.voting.voters.entries[1], (VoterEntry{"ANN OTHER", 1}));
    EXPECT_EQ(ctx.voting.voters.entries[2], VoterEntry{});
    EXPECT_EQ(ctx.voting.voters.entries[3], VoterEntry{});
}

// What lies past TotalVotes entries is never read by the editor, damaged or not.
TEST_F(BoothLoaderTest, EditorLeavesADamagedTailPastTheTotalUnread) {
    Booth booth;
    booth.total = 1;
    h.dir.WriteLines("SEASONS.VTE", booth.Lines());
    h.dir.WriteLines("SEASONS.DAT", {"ANN OTHER", "1", "BROKEN ENTRY", "not a number"});
    BoothOpening opening = BoothOpening::kBoothMissing;
    EXPECT_EQ(h.Call([&] { opening = OpenBoothFiles(ctx, 1, BoothReader::kEditor); }), 0);
    EXPECT_EQ(opening, BoothOpening::kOpened);
    ASSERT_EQ(ctx.voting.voters.count, 1);
    EXPECT_EQ(ctx.voting.voters.entries[1], (VoterEntry{"ANN OTHER", 1}));
}

// The two files disagree; the vote makes them agree again and loses nobody's vote.
struct DisagreeingCase {
    const char* name;
    int total;
    bool change;
    std::optional<std::vector<std::string>> voterLines;  // nullopt: no voter file
    std::string keys;
    int totalAfter;
    std::vector<std::string> votersAfter;
    const char* logLine;
};
void PrintTo(const DisagreeingCase& c, std::ostream* os) {
    *os << c.name;
}

class DisagreeingFilesTest : public BoothLoaderTest,
                             public ::testing::WithParamInterface<DisagreeingCase> {};

TEST_P(DisagreeingFilesTest, VoteMakesThemAgree) {
    const DisagreeingCase& c = GetParam();
    Booth booth;
    booth.change = c.change;
    booth.total = c.total;
    if (c.total == 0) {
        for (auto& choice : booth.choices) choice.votes = 0;
    }
    h.dir.WriteLines("SEASONS.VTE", booth.Lines());
    if (c.voterLines) h.dir.WriteLines("SEASONS.DAT", *c.voterLines);

    h.script.TypeRemote(c.keys);
    MandatoryMarks noMarks{};
    VoteCommand(ctx, VotePass::kCommand, noMarks);
    const std::string sent = h.port.sent;

    EXPECT_EQ(sent.find("You can't vote twice"), std::string::npos) << test::Visible(sent);
    Booth expected = booth;
    expected.total = c.totalAfter;
    expected.choices[2].votes += 1;
    EXPECT_EQ(h.dir.Read("SEASONS.VTE"), test::CrlfText(expected.Lines()));
    EXPECT_EQ(h.dir.Read("SEASONS.DAT"), test::CrlfText(c.votersAfter));
    EXPECT_NE(h.dir.Read("BALLOTIX.LOG").find(c.logLine), std::string::npos);
}

const std::vector<std::string> kStale = {"ANN OTHER", "1", "TOM JONES", "2"};
std::vector<std::string> BlanksThenTom(int blanks) {
    std::vector<std::string> lines;
    for (int i = 0; i < blanks; ++i) {
        lines.push_back("");
        lines.push_back("0");
    }
    lines.push_back("TOM JONES");
    lines.push_back("3");
    return lines;
}

INSTANTIATE_TEST_SUITE_P(
    Votes, DisagreeingFilesTest,
    ::testing::Values(
        // Reset by hand: the old voters are gone, the caller is the first voter.
        DisagreeingCase{"NoVotesStaleVotersChangeAllowed",
                        0,
                        true,
                        kStale,
                        "1\r3\rQ\r",
                        1,
                        {"TOM JONES", "3"},
                        "User voted on booth #1\r\n"},
        DisagreeingCase{"NoVotesStaleVotersNoChange",
                        0,
                        false,
                        kStale,
                        "1\r3\rQ\r",
                        1,
                        {"TOM JONES", "3"},
                        "User voted on booth #1\r\n"},
        // The voter file was lost: one entry per counted vote, blank for those not known.
        DisagreeingCase{"SevenVotesNoVoterFile", 7, false, std::nullopt, "1\r3\rQ\r", 8,
                        BlanksThenTom(7), "User voted on booth #1\r\n"},
        DisagreeingCase{"SevenVotesShortVoterFile", 7, false,
                        std::vector<std::string>{"ANN OTHER", "1"}, "1\r3\rQ\r", 8,
                        [] {
                            std::vector<std::string> v = {"ANN OTHER", "1"};
                            for (int i = 0; i < 6; ++i) {
                                v.push_back("");
                                v.push_back("0");
                            }
                            v.push_back("TOM JONES");
                            v.push_back("3");
                            return v;
                        }(),
                        "User voted on booth #1\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ballotix
