// Packets a board refuses: each is moved aside into BXNET.BAD with a .why file, logged, and
// changes nothing of the league state or the booth files.
#include <gtest/gtest.h>
#include <sodium.h>

#include <functional>
#include <string>

#include "league/league_packet.h"
#include "league/league_records.h"
#include "league/league_text.h"
#include "tests/harness/session_harness.h"
#include "tests/league/league_test_util.h"

namespace ballotix {
namespace {

using test::FilesIn;
using test::FileText;
using test::LeagueBoard;

const std::string kBooth = "21:1/100/SEASONS/1-05-94";

// Board A shares a booth that board B has joined; B holds A's key. A's next packet (a vote
// more) waits in A's filebox, not yet delivered.
struct TwoBoards {
    test::ScratchDir dir;
    FakeClock clock{LocalDateTime{2027, 1, 4, 7, 0, 0, 0}};
    LeagueBoard a, b;
    std::string nextPacket;  // bytes of A's waiting packet
    BoardKeys aKeys;

    TwoBoards() {
        a = test::MakeLeagueBoard(
            dir.path() + "/a", "21:1/100", {"21:1/101"},
            {{"SEASONS", "Seasons", "1-05-94", "Which season?", {{"Spring", 2}, {"Summer", 3}}}},
            false);
        b = test::MakeLeagueBoard(dir.path() + "/b", "21:1/101", {"21:1/100"}, {}, true);
        EXPECT_EQ(test::RunBxnet(a, clock, {"share", "1"}).code, 0);
        Round();
        Round();
        test::CastVote(a, "SEASONS", 1);
        EXPECT_EQ(test::RunBxnet(a, clock).code, 0);
        const std::vector<std::string> waiting = FilesIn(a.Filebox(b.address));
        EXPECT_EQ(waiting.size(), 1u);
        nextPacket = FileText(a.Filebox(b.address) + "/" + waiting.at(0));
        std::filesystem::remove(a.Filebox(b.address) + "/" + waiting.at(0));
        aKeys = test::KeysOf(a);
    }
    void Round() {
        EXPECT_EQ(test::RunBxnet(a, clock).code, 0);
        test::DeliverAll(a, b);
        EXPECT_EQ(test::RunBxnet(b, clock).code, 0);
        test::DeliverAll(b, a);
    }
};

std::string SecretOfNewKey() {
    unsigned char pk[crypto_sign_PUBLICKEYBYTES];
    unsigned char sk[crypto_sign_SECRETKEYBYTES];
    crypto_sign_keypair(pk, sk);
    return std::string(reinterpret_cast<char*>(sk), sizeof sk);
}

LeagueRecord TallyOfA(int64_t generation, int32_t spring) {
    LeagueRecord r;
    r.kind = RecordKind::kTally;
    r.boothId = kBooth;
    r.board = "21:1/100";
    r.generation = generation;
    r.bbsName = "Board 21:1/100";
    r.counts = {{"Spring", spring}, {"Summer", 3}};
    r.totalVotes = spring + 3;
    return r;
}

// A packet from A, its records and trailer signed with the keys given.
std::string Crafted(std::string_view league, std::vector<LeagueRecord> records,
                    const std::string& recordKey, const std::string& packetKey) {
    std::vector<std::string> lines;
    for (LeagueRecord& r : records) {
        SignRecord(r, league, recordKey);
        lines.push_back(r.line);
    }
    return WritePacket({std::string(league), "21:1/100", "21:1/101", 99, "2027-01-04 09:00:00"},
                       lines, packetKey);
}

std::string FlipByteOfTally(std::string bytes) {
    const size_t at = bytes.find("\tSpring\t") + 8;
    bytes[at] = static_cast<char>(bytes[at] + 1);
    return bytes;
}

struct RefusalCase {
    const char* name;
    std::function<std::string(TwoBoards&)> packet;
    const char* word;                 // the reason the summary gives
    const char* sender = "21:1/100";  // the line of the summary that counts it
    bool deliverFirst = false;  // the genuine packet is applied before the refused one arrives
};

class RefusalTest : public testing::TestWithParam<RefusalCase> {};

TEST_P(RefusalTest, MovedAsideWithItsReasonAndNothingChanged) {
    TwoBoards boards;
    const LeagueBoard& b = boards.b;
    if (GetParam().deliverFirst) {
        test::WriteFileText(b.Inbound() + "/" + PacketFileName("21:1/100", 50), boards.nextPacket);
        ASSERT_EQ(test::RunBxnet(b, boards.clock).code, 0);
        for (const std::string& name : FilesIn(b.Filebox("21:1/100"))) {
            std::filesystem::remove(b.Filebox("21:1/100") + "/" + name);
        }
    }
    const std::string stateBefore = FileText(b.Data() + "BXNET.DAT");
    const std::string boothBefore = FileText(b.Data() + "SEASONS.VTE");
    const int totalBefore = test::TotalsOf(b, 1).totalVotes;
    const std::string name = PacketFileName("21:1/100", 77);
    const std::string bytes = GetParam().packet(boards);
    test::WriteFileText(b.Inbound() + "/" + name, bytes);

    const test::BxnetResult run = test::RunBxnet(b, boards.clock);
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.out.find(std::string(GetParam().sender) + ": 1 in, 0 applied, 1 refused (1 " +
                           std::string(GetParam().word) + ")"),
              std::string::npos)
        << run.out;
    EXPECT_EQ(FileText(b.Data() + "BXNET.DAT"), stateBefore);
    EXPECT_EQ(FileText(b.Data() + "SEASONS.VTE"), boothBefore);
    EXPECT_EQ(test::TotalsOf(b, 1).totalVotes, totalBefore);
    EXPECT_TRUE(FilesIn(b.Inbound()).empty());
    EXPECT_TRUE(FilesIn(b.Filebox("21:1/100")).empty());
    EXPECT_EQ(FileText(b.Bad() + "/" + name), bytes);
    const std::string why = FileText(b.Bad() + "/" + name + ".why");
    EXPECT_NE(why.find(GetParam().word), std::string::npos) << why;
    EXPECT_NE(run.err.find("refused"), std::string::npos) << run.err;
    EXPECT_NE(FileText(b.root + "/BALLOTIX.LOG").find("refused"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Packets, RefusalTest,
    testing::Values(
        RefusalCase{"ForgedTallyWrongKey",
                    [](TwoBoards&) {
                        const std::string mallory = SecretOfNewKey();
                        return Crafted("testNet", {TallyOfA(9, 500)}, mallory, mallory);
                    },
                    "bad signature"},
        RefusalCase{"ForgedRecordInASignedPacket",
                    [](TwoBoards& t) {
                        // The trailer is A's own, the tally's signature is not.
                        return Crafted("testNet", {TallyOfA(9, 500)}, SecretOfNewKey(),
                                       t.aKeys.secretKey);
                    },
                    "bad signature"},
        RefusalCase{"FlippedByte", [](TwoBoards& t) { return FlipByteOfTally(t.nextPacket); },
                    "bad signature"},
        RefusalCase{
            "Truncated",
            [](TwoBoards& t) { return t.nextPacket.substr(0, t.nextPacket.size() * 2 / 3); },
            "truncated"},
        RefusalCase{"OverLongText",
                    [](TwoBoards& t) {
                        LeagueRecord def;
                        def.kind = RecordKind::kDefine;
                        def.boothId = kBooth;
                        def.board = "21:1/100";
                        def.generation = 5;
                        def.boothName = "Seasons";
                        def.question = std::string(71, 'Q');
                        def.choices = {"Spring", "Summer"};
                        return Crafted("testNet", {def}, t.aKeys.secretKey, t.aKeys.secretKey);
                    },
                    "over-long text"},
        RefusalCase{"UnknownLeague",
                    [](TwoBoards& t) {
                        return Crafted("otherNet", {TallyOfA(9, 500)}, t.aKeys.secretKey,
                                       t.aKeys.secretKey);
                    },
                    "unknown league"},
        RefusalCase{"ReplayedOldTally", [](TwoBoards& t) { return t.nextPacket; }, "replayed",
                    "21:1/100", true},
        RefusalCase{"TooLarge",
                    [](TwoBoards& t) { return t.nextPacket + std::string(kMaxPacketBytes, 'x'); },
                    "too large", "others"},
        RefusalCase{"NotAPacket", [](TwoBoards&) { return std::string("hello\n"); }, "damaged",
                    "others"}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

TEST(RefusalTest, TheGenuinePacketIsApplied) {
    // The packet the refusals are made of is good: applied, it counts A's new vote.
    TwoBoards boards;
    EXPECT_EQ(test::TotalsOf(boards.b, 1).totalVotes, 5);
    test::WriteFileText(boards.b.Inbound() + "/" + PacketFileName("21:1/100", 50),
                        boards.nextPacket);
    const test::BxnetResult run = test::RunBxnet(boards.b, boards.clock);
    EXPECT_NE(run.out.find("21:1/100: 1 in, 1 applied, 0 refused"), std::string::npos) << run.out;
    EXPECT_EQ(test::TotalsOf(boards.b, 1).totalVotes, 6);
    EXPECT_FALSE(std::filesystem::exists(boards.b.Bad()));
}

TEST(RefusalTest, AKeyGivenInTheSettingsWinsOverTheOneAPacketBrings) {
    test::ScratchDir dir;
    FakeClock clock{LocalDateTime{2027, 1, 4, 7, 0, 0, 0}};
    const std::string other = Base64Encode(std::string(32, '\x11'));
    LeagueBoard a = test::MakeLeagueBoard(
        dir.path() + "/a", "21:1/100", {"21:1/101"},
        {{"SEASONS", "Seasons", "1-05-94", "Which season?", {{"Spring", 2}}}}, false);
    LeagueBoard b = test::MakeLeagueBoard(dir.path() + "/b", "21:1/101", {"21:1/100"}, {}, true,
                                          "key = " + other + "\n");
    ASSERT_EQ(test::RunBxnet(a, clock, {"share", "1"}).code, 0);
    ASSERT_EQ(test::RunBxnet(a, clock).code, 0);
    test::DeliverAll(a, b);
    const test::BxnetResult run = test::RunBxnet(b, clock);
    EXPECT_NE(run.out.find("1 refused (1 key differs)"), std::string::npos) << run.out;
    EXPECT_EQ(test::BoothNumberOf(b, "SEASONS"), 0);  // nothing joined
}

}  // namespace
}  // namespace ballotix

namespace ballotix {
namespace {

TEST(StrangerTest, ABoardThatIsNoLinkCannotBringItsOwnKey) {
    TwoBoards boards;
    const std::string stateBefore = test::FileText(boards.b.Data() + "BXNET.DAT");
    // 21:1/109 is no link of B's and B knows no key of it: its MEMBER record pins nothing.
    unsigned char pk[crypto_sign_PUBLICKEYBYTES];
    unsigned char sk[crypto_sign_SECRETKEYBYTES];
    crypto_sign_keypair(pk, sk);
    const std::string secret(reinterpret_cast<char*>(sk), sizeof sk);
    LeagueRecord member;
    member.kind = RecordKind::kMember;
    member.board = "21:1/109";
    member.publicKey = std::string(reinterpret_cast<char*>(pk), sizeof pk);
    member.bbsName = "Stranger";
    SignRecord(member, "testNet", secret);
    LeagueRecord tally = TallyOfA(1, 900);
    tally.board = "21:1/109";
    SignRecord(tally, "testNet", secret);
    test::WriteFileText(boards.b.Inbound() + "/" + PacketFileName("21:1/109", 1),
                        WritePacket({"testNet", "21:1/109", "21:1/101", 1, "2027-01-04 09:00:00"},
                                    {member.line, tally.line}, secret));
    const test::BxnetResult run = test::RunBxnet(boards.b, boards.clock);
    EXPECT_NE(run.out.find("others: 1 in, 0 applied, 1 refused (1 unknown key)"), std::string::npos)
        << run.out;
    EXPECT_EQ(test::FileText(boards.b.Data() + "BXNET.DAT"), stateBefore);
}

TEST(StrangerTest, AFileNameThatCouldNameAnotherPlaceIsLeftAlone) {
    TwoBoards boards;
    const std::string hostile = "..\\..\\..\\x.bxn";
    test::WriteFileText(boards.b.Inbound() + "/" + hostile, boards.nextPacket);
    const test::BxnetResult run = test::RunBxnet(boards.b, boards.clock);
    EXPECT_EQ(run.code, 0);
    EXPECT_NE(run.out.find("21:1/100: 0 in"), std::string::npos) << run.out;
    EXPECT_TRUE(std::filesystem::exists(boards.b.Inbound() + "/" + hostile));
    EXPECT_FALSE(std::filesystem::exists(boards.b.Bad()));
}

}  // namespace
}  // namespace ballotix
