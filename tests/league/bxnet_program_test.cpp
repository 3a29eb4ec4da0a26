// The built bxnet as a SysOp or cron runs it: its options, its exit codes, the settings it
// refuses (file, line, what is wrong), the summary of a maintenance run, its key file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "tests/harness/program_run.h"
#include "tests/harness/session_harness.h"
#include "tests/league/league_test_util.h"

namespace ballotix {
namespace {

using test::RunProgram;

const test::TestBooth kSeasons{
    "SEASONS", "Seasons", "1-04-27", "Which season?", {{"Spring", 2}, {"Summer", 1}}};

TEST(BxnetProgramTest, HelpVersionAndUsage) {
    test::ScratchDir dir;
    for (const char* option : {"-h", "--help"}) {
        const test::ProgramRun help = RunProgram(BXNET_BIN, option);
        EXPECT_EQ(help.exitCode, 0) << option;
        EXPECT_NE(help.out.find("Usage: bxnet CONFIGFILE"), std::string::npos) << option;
    }
    const test::ProgramRun version = RunProgram(BXNET_BIN, "--version");
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out.rfind("bxnet ", 0), 0u) << version.out;
    EXPECT_EQ(RunProgram(BXNET_BIN, "").exitCode, 1);
    EXPECT_EQ(RunProgram(BXNET_BIN, "--frobnicate").exitCode, 1);
    const test::ProgramRun unknown = RunProgram(BXNET_BIN, "BALLOTIX.CFG frobnicate");
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_NE(unknown.err.find("unknown command"), std::string::npos) << unknown.err;
    EXPECT_EQ(RunProgram(BXNET_BIN, "BALLOTIX.CFG share x").exitCode, 1);
}

TEST(BxnetProgramTest, WithoutALeagueSectionNothingIsTouched) {
    test::ScratchDir dir;
    test::LeagueBoard board{dir.path(), "21:1/100", {}};
    test::WriteBoardConfig(board, "Home", {kSeasons});
    test::WriteFileText(dir.path() + "/BALLOTIX.INI", "[door]\nshell = no\n");
    const std::string booth = test::FileText(board.Data() + "SEASONS.VTE");
    const test::ProgramRun run = RunProgram(BXNET_BIN, board.Config());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("BALLOTIX.INI: no [league] section"), std::string::npos) << run.err;
    EXPECT_EQ(test::FilesIn(board.Data()),
              (std::vector<std::string>{"SEASONS.DAT", "SEASONS.VTE"}));
    EXPECT_EQ(test::FileText(board.Data() + "SEASONS.VTE"), booth);
    // And the results read as they always have.
    EXPECT_EQ(test::TotalsOf(board, 1).found, LeagueTotalsFound::kNotLeague);
}

struct BadSettings {
    const char* name;
    const char* ini;
    const char* message;
};

class BadSettingsTest : public testing::TestWithParam<BadSettings> {};

TEST_P(BadSettingsTest, NamedWithFileAndLineAndExitOne) {
    test::ScratchDir dir;
    test::LeagueBoard board{dir.path(), "21:1/100", {}};
    test::WriteBoardConfig(board, "Home", {kSeasons});
    test::WriteFileText(dir.path() + "/BALLOTIX.INI", GetParam().ini);
    const test::ProgramRun run = RunProgram(BXNET_BIN, board.Config());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find(dir.path() + "/BALLOTIX.INI"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(GetParam().message), std::string::npos) << run.err;
    EXPECT_TRUE(run.out.empty()) << run.out;
    EXPECT_FALSE(std::filesystem::exists(board.Data() + "BXNET.DAT"));
}

INSTANTIATE_TEST_SUITE_P(
    Settings, BadSettingsTest,
    testing::Values(
        BadSettings{"BadAddress", "[league]\nname = testNet\naddress = 21:1\n",
                    "line 3: \"21:1\" is no address"},
        BadSettings{"BadAutojoin", "[league]\nname = n\naddress = 21:1/1\nautojoin = maybe\n",
                    "line 4: autojoin must be yes or no"},
        BadSettings{"UnknownKey", "[league]\nname = n\ncolour = blue\n",
                    "line 3: unknown key \"colour\" in [league]"},
        BadSettings{"NoName", "[league]\naddress = 21:1/1\n", "[league] needs a name"},
        BadSettings{"NoAddress", "[league]\nname = n\n", "needs this board's address"},
        BadSettings{"EmptyKey", "[league]\nname = n\naddress = 21:1/1\n[link 21:1/2]\nkey =\n",
                    "line 5: key must be a base64"},
        BadSettings{"LinkOfNoAddress",
                    "[league]\nname = n\naddress = 21:1/1\n[link somewhere]\nfilebox = /tmp\n",
                    "line 5: [link somewhere] names no address"},
        BadSettings{"MissingFilebox",
                    "[league]\nname = n\naddress = 21:1/1\n[link 21:1/2]\nkey = "
                    "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=\n",
                    "[link 21:1/2] needs a filebox"},
        BadSettings{"InboundKey", "[league]\nname = n\naddress = 21:1/1\n[inbound]\npath = /x\n",
                    "line 5: unknown key \"path\" in [inbound]"},
        BadSettings{"Malformed", "[league]\nname = n\nthis is not a setting\n", "line 3"}),
    [](const testing::TestParamInfo<BadSettings>& info) { return info.param.name; });

TEST(BxnetProgramTest, MaintenancePrintsALinePerLinkAndMakesAPrivateKey) {
    test::ScratchDir dir;
    FakeClock clock{LocalDateTime{2027, 1, 4, 7, 0, 0, 0}};
    const test::LeagueBoard a = test::MakeLeagueBoard(dir.path() + "/a", "21:1/100",
                                                      {"21:1/101", "21:1/102"}, {kSeasons}, false);
    const test::LeagueBoard b =
        test::MakeLeagueBoard(dir.path() + "/b", "21:1/101", {"21:1/100"}, {}, true);
    const test::ProgramRun share = RunProgram(BXNET_BIN, a.Config() + " share 1");
    EXPECT_EQ(share.exitCode, 0) << share.err;
    EXPECT_EQ(share.out, "Booth 1 (SEASONS) is shared as 21:1/100/SEASONS/1-04-27\n");
    struct stat st {};
    ASSERT_EQ(stat((a.Data() + "BXNET.KEY").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    const std::string key = test::FileText(a.Data() + "BXNET.KEY");

    const test::ProgramRun first = RunProgram(BXNET_BIN, a.Config());
    EXPECT_EQ(first.exitCode, 0) << first.err;
    EXPECT_EQ(first.out,
              "21:1/101: 0 in, 0 applied, 0 refused, 0 forwarded, 1 out\n"
              "21:1/102: 0 in, 0 applied, 0 refused, 0 forwarded, 1 out\n");
    // The secret key stays where it is and is never written anywhere else.
    EXPECT_EQ(test::FileText(a.Data() + "BXNET.KEY"), key);
    const std::string secret = key.substr(key.find('\n') + 1, 40);
    for (const std::string& name : test::FilesIn(a.Filebox("21:1/101"))) {
        EXPECT_EQ(test::FileText(a.Filebox("21:1/101") + "/" + name).find(secret),
                  std::string::npos);
    }
    EXPECT_EQ(test::FileText(a.Data() + "BXNET.DAT").find(secret), std::string::npos);
    // Nothing new: nothing written.
    const test::ProgramRun quiet = RunProgram(BXNET_BIN, a.Config());
    EXPECT_EQ(quiet.out,
              "21:1/101: 0 in, 0 applied, 0 refused, 0 forwarded, 0 out\n"
              "21:1/102: 0 in, 0 applied, 0 refused, 0 forwarded, 0 out\n");

    test::DeliverAll(a, b);
    const test::ProgramRun joined = RunProgram(BXNET_BIN, b.Config());
    EXPECT_EQ(joined.exitCode, 0) << joined.err;
    EXPECT_NE(joined.out.find("Joined 21:1/100/SEASONS/1-04-27 as booth 1 (SEASONS)\n"),
              std::string::npos)
        << joined.out;
    EXPECT_NE(joined.out.find("21:1/100: 1 in, 1 applied, 0 refused, 0 forwarded, 1 out\n"),
              std::string::npos)
        << joined.out;
    const test::ProgramRun status = RunProgram(BXNET_BIN, b.Config() + " status");
    EXPECT_EQ(status.exitCode, 0);
    EXPECT_NE(status.out.find("League testNet: this board 21:1/101 (Board 21:1/101)"),
              std::string::npos)
        << status.out;
    EXPECT_NE(status.out.find("21:1/100         Board 21:1/100"), std::string::npos) << status.out;
    EXPECT_NE(status.out.find("2 boards counted, 3 votes"), std::string::npos) << status.out;

    chmod((a.Data() + "BXNET.KEY").c_str(), 0644);
    const test::ProgramRun open = RunProgram(BXNET_BIN, a.Config());
    EXPECT_EQ(open.exitCode, 1);
    EXPECT_NE(open.err.find("BXNET.KEY: others may read"), std::string::npos) << open.err;
    EXPECT_EQ(open.err.find(secret), std::string::npos);
}

TEST(BxnetProgramTest, DamagedStateIsAClearError) {
    test::ScratchDir dir;
    const test::LeagueBoard a =
        test::MakeLeagueBoard(dir.path() + "/a", "21:1/100", {"21:1/101"}, {kSeasons}, false);
    ASSERT_EQ(RunProgram(BXNET_BIN, a.Config() + " share 1").exitCode, 0);
    std::string state = test::FileText(a.Data() + "BXNET.DAT");
    state.replace(state.find("DEFINE\t") + 7, 4, "\x01\x02\x03\x04");
    test::WriteFileText(a.Data() + "BXNET.DAT", state);
    const test::ProgramRun run = RunProgram(BXNET_BIN, a.Config());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("BXNET.DAT line"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("the league state is damaged"), std::string::npos) << run.err;
    EXPECT_EQ(test::FileText(a.Data() + "BXNET.DAT"), state);
}

}  // namespace
}  // namespace ballotix
