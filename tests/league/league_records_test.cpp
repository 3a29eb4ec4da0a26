#include "league/league_records.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <string>

#include "league/league_text.h"

namespace ballotix {
namespace {

struct Keys {
    std::string pk, sk;
};
Keys NewKeys() {
    EXPECT_TRUE(LeagueCryptoReady());
    unsigned char pk[crypto_sign_PUBLICKEYBYTES];
    unsigned char sk[crypto_sign_SECRETKEYBYTES];
    crypto_sign_keypair(pk, sk);
    return {std::string(reinterpret_cast<char*>(pk), sizeof pk),
            std::string(reinterpret_cast<char*>(sk), sizeof sk)};
}

struct AddressCase {
    const char* name;
    const char* text;
    const char* normal;  // "" when no address
};

class BoardAddressTest : public testing::TestWithParam<AddressCase> {};

TEST_P(BoardAddressTest, NormalFormOrNone) {
    EXPECT_EQ(NormalBoardAddress(GetParam().text), GetParam().normal);
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, BoardAddressTest,
    testing::Values(AddressCase{"Plain", "21:1/100", "21:1/100"},
                    AddressCase{"Point", "2:5020/1.7", "2:5020/1.7"},
                    AddressCase{"ZeroPointAndLeadingZeros", "021:001/0100.0", "21:1/100"},
                    AddressCase{"NoZone", "1/100", ""}, AddressCase{"ZoneZero", "0:1/1", ""},
                    AddressCase{"BadPoint", "21:1/100.x", ""},
                    AddressCase{"NodeTooLarge", "21:1/65536", ""},
                    AddressCase{"TrailingBlank", "21:1/100 ", ""}, AddressCase{"Empty", "", ""},
                    AddressCase{"SlashBeforeColon", "1/2:3", ""}),
    [](const testing::TestParamInfo<AddressCase>& info) { return info.param.name; });

TEST(BoothIdTest, MadeAndSplitOrRefused) {
    EXPECT_EQ(MakeBoothId("21:1/100", "seasons", "1-05-94"), "21:1/100/SEASONS/1-05-94");
    BoothIdParts parts;
    ASSERT_TRUE(SplitBoothId("2:5020/1.7/VOTE/12-31-99", parts));
    EXPECT_EQ(parts.origin, "2:5020/1.7");
    EXPECT_EQ(parts.shortName, "VOTE");
    EXPECT_EQ(parts.created, "12-31-99");
    for (const char* bad : {"21:1/100/../1-05-94", "21:1/100/TOOLONGNAME/1", "21:1/100/A/",
                            "21:1/100//1-05-94", "x/A/1", "21:1/100/A/1/2", "21:1/100/A B/1"}) {
        EXPECT_FALSE(SplitBoothId(bad, parts)) << bad;
    }
    EXPECT_EQ(MakeBoothId("21:1/100", "A", "1/5/94"), "");
    EXPECT_EQ(MakeBoothId("21:1/100", "A", "1-05-94\x1b"), "");
}

LeagueRecord SampleRecord(RecordKind kind) {
    LeagueRecord r;
    r.kind = kind;
    r.boothId = "21:1/100/SEASONS/1-05-94";
    r.board = kind == RecordKind::kTally ? "21:1/101" : "21:1/100";
    r.generation = 7;
    r.bbsName = "Caf\x82 BBS";  // CP437 e-acute
    r.boothName = "Seasons";
    r.question = "Which season?";
    r.mayAddChoice = true;
    r.choices = {"Spring", "Summer"};
    r.totalVotes = 5;
    r.counts = {{"Spring", 2}, {"Summer", 3}};
    return r;
}

class SignedRecordTest : public testing::TestWithParam<RecordKind> {};

TEST_P(SignedRecordTest, ReadsBackAndVerifiesOnlyForItsKeyAndLeague) {
    const Keys keys = NewKeys();
    const Keys other = NewKeys();
    LeagueRecord r = SampleRecord(GetParam());
    r.publicKey = keys.pk;
    SignRecord(r, "testNet", keys.sk);
    ASSERT_EQ(r.line.find('\n'), std::string::npos);

    LeagueRecord back;
    std::string why;
    ASSERT_EQ(ParseRecordLine(r.line, back, why), RecordParse::kRead) << why << "\n" << r.line;
    EXPECT_EQ(back.kind, r.kind);
    EXPECT_EQ(back.board, r.board);
    EXPECT_EQ(back.line, r.line);
    if (r.kind != RecordKind::kMember) {
        EXPECT_EQ(back.boothId, r.boothId);
        EXPECT_EQ(back.generation, 7);
    }
    if (r.kind == RecordKind::kTally || r.kind == RecordKind::kMember) {
        EXPECT_EQ(back.bbsName, r.bbsName);  // CP437 again after travelling as UTF-8
    }
    if (r.kind == RecordKind::kTally) {
        ASSERT_EQ(back.counts.size(), 2u);
        EXPECT_EQ(back.counts[1].text, "Summer");
        EXPECT_EQ(back.counts[1].votes, 3);
        EXPECT_EQ(back.totalVotes, 5);
    }
    if (r.kind == RecordKind::kDefine) {
        EXPECT_EQ(back.choices, r.choices);
        EXPECT_TRUE(back.mayAddChoice);
        EXPECT_FALSE(back.mayChangeVote);
        EXPECT_EQ(back.question, r.question);
    }
    EXPECT_TRUE(VerifyRecord(r.line, "testNet", keys.pk));
    EXPECT_FALSE(VerifyRecord(r.line, "otherNet", keys.pk));
    EXPECT_FALSE(VerifyRecord(r.line, "testNet", other.pk));
    std::string flipped = r.line;
    flipped[flipped.find('\t') + 3] ^= 1;
    EXPECT_FALSE(VerifyRecord(flipped, "testNet", keys.pk));
}

INSTANTIATE_TEST_SUITE_P(Kinds, SignedRecordTest,
                         testing::Values(RecordKind::kMember, RecordKind::kDefine,
                                         RecordKind::kTally, RecordKind::kRetire),
                         [](const testing::TestParamInfo<RecordKind>& info) {
                             switch (info.param) {
                                 case RecordKind::kMember:
                                     return "Member";
                                 case RecordKind::kDefine:
                                     return "Define";
                                 case RecordKind::kTally:
                                     return "Tally";
                                 case RecordKind::kRetire:
                                     return "Retire";
                             }
                             return "";
                         });

struct DamagedRecord {
    const char* name;
    const char* line;
    RecordParse expected;
};

class DamagedRecordTest : public testing::TestWithParam<DamagedRecord> {};

TEST_P(DamagedRecordTest, IsRefusedWithAReason) {
    LeagueRecord r;
    std::string why;
    EXPECT_EQ(ParseRecordLine(GetParam().line, r, why), GetParam().expected);
    EXPECT_FALSE(why.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Lines, DamagedRecordTest,
    testing::Values(
        DamagedRecord{"Empty", "", RecordParse::kDamaged},
        DamagedRecord{"UnknownKind", "VOTE\t1\tsig", RecordParse::kDamaged},
        DamagedRecord{"ShortTally", "TALLY\t21:1/100/A/1\tsig", RecordParse::kDamaged},
        DamagedRecord{"GenerationZero", "RETIRE\t21:1/100/A/1\t0\tsig", RecordParse::kDamaged},
        DamagedRecord{"NegativeVotes", "TALLY\t21:1/100/A/1\t21:1/101\t1\t1\tB\t1\tX\t-1\tsig",
                      RecordParse::kDamaged},
        DamagedRecord{"CountTooLarge", "TALLY\t21:1/100/A/1\t21:1/101\t1\t1\tB\t41\tX\t1\tsig",
                      RecordParse::kDamaged},
        DamagedRecord{"ChoicesMissing", "TALLY\t21:1/100/A/1\t21:1/101\t1\t1\tB\t3\tX\t1\tsig",
                      RecordParse::kDamaged},
        DamagedRecord{"FieldsLeftOver", "RETIRE\t21:1/100/A/1\t3\textra\tsig",
                      RecordParse::kDamaged},
        DamagedRecord{"NotUtf8", "TALLY\t21:1/100/A/1\t21:1/101\t1\t1\tB\xff\t0\tsig",
                      RecordParse::kDamaged},
        DamagedRecord{"OverLongChoice",
                      "TALLY\t21:1/100/A/1\t21:1/101\t1\t1\tB\t1\t"
                      "0123456789012345678901234567890\t1\tsig",
                      RecordParse::kOverLong},
        DamagedRecord{"OverLongQuestion",
                      "DEFINE\t21:1/100/A/1\t1\t--\tName\t"
                      "01234567890123456789012345678901234567890123456789012345678901234567890"
                      "\t0\tsig",
                      RecordParse::kOverLong}),
    [](const testing::TestParamInfo<DamagedRecord>& info) { return info.param.name; });

TEST(ArrivedTextTest, StoredLikeCallerTextInCp437) {
    std::string stored;
    // e-acute is CP437 130; the escape of a screen-clearing sequence is left out; the euro
    // sign has no CP437 character and is dropped.
    ASSERT_EQ(StoredTextOf("Caf\xc3\xa9 \x1b[2J\xe2\x82\xac!", 30, stored), ArrivedText::kStored);
    EXPECT_EQ(stored, "Caf\x82 [2J!");
    EXPECT_EQ(StoredTextOf("\xc3\xa9\xc3\xa9\xc3", 30, stored), ArrivedText::kNotUtf8);
    // Characters are counted, not bytes: 30 two-byte characters fit a 30-character field.
    std::string thirty;
    for (int i = 0; i < 30; ++i) thirty += "\xc3\xa9";
    EXPECT_EQ(StoredTextOf(thirty, 30, stored), ArrivedText::kStored);
    EXPECT_EQ(stored.size(), 30u);
    EXPECT_EQ(StoredTextOf(thirty + "x", 30, stored), ArrivedText::kOverLong);
    // Out again: control bytes never travel.
    EXPECT_EQ(PacketTextOf("A\x07"
                           "B\x82"),
              "AB\xc3\xa9");
}

TEST(ChoiceKeyTest, CaseAndBlanksAtTheEndsIgnored) {
    EXPECT_EQ(ChoiceKey("  Spring \t"), ChoiceKey("SPRING"));
    EXPECT_NE(ChoiceKey("Spring time"), ChoiceKey("Springtime"));
}

TEST(Base64Test, ExactSizeOnly) {
    const std::string bytes(32, '\x5a');
    const std::string text = Base64Encode(bytes);
    EXPECT_EQ(Base64Decode(text, 32), bytes);
    EXPECT_EQ(Base64Decode(text, 31), std::nullopt);
    EXPECT_EQ(Base64Decode(text + "A", 32), std::nullopt);
    EXPECT_EQ(Base64Decode("not base64!", 8), std::nullopt);
}

}  // namespace
}  // namespace ballotix
