// Who may change a booth in the management screens: its creator, known by one rule in the
// editor and in delete, and whoever counts as SysOp there, the local SysOp of the test and
// single-operation modes on every BBS type included.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "door/manage/booth_editor.h"
#include "door/manage/delete_booth.h"
#include "door/session/config_loading.h"
#include "door/session/door_context.h"
#include "tests/door/manage/editor_test_util.h"
#include "tests/harness/manage_test_util.h"

namespace ballotix {
namespace {

using test::SessionHarness;
using test::Visible;

// bxsetup's default SysOp level: above every level of the Fido and Opus scales.
constexpr int kDefaultSysOpLevel = 32000;
const std::string kNotYours = "you didn't create unless you're a SysOp.";

enum class Flow { kEdit, kDelete };
void PrintTo(Flow flow, std::ostream* os) {
    *os << (flow == Flow::kEdit ? "Edit" : "Delete");
}

// The booth SEASONS, created by `creator`, beside PETS, on a board of the BBS type.
void WriteBoard(const test::ScratchDir& dir, int bbsType, const std::string& creator) {
    test::WriteConfig(dir, bbsType, kDefaultSysOpLevel, {{"SEASONS", "Seasons"}, {"PETS", "Pets"}});
    std::vector<std::string> booth = test::SampleBooth{}.Lines();
    booth[1] = creator;
    dir.WriteLines("SEASONS.VTE", booth);
    dir.WriteLines("SEASONS.DAT", test::VoterLines(test::kSeasonVoters));
}

// The editor opened the booth and quit; delete removed it.
void ExpectChanged(const SessionHarness& h, Flow flow, const std::string& shown) {
    EXPECT_EQ(shown.find(kNotYours), std::string::npos) << Visible(shown);
    if (flow == Flow::kEdit) {
        EXPECT_NE(shown.find("0)  File name: SEASONS"), std::string::npos) << Visible(shown);
    } else {
        EXPECT_FALSE(h.dir.Exists("SEASONS.VTE"));
        EXPECT_NE(h.dir.Read("BALLOTIX.LOG").find("User deleted booth #1\r\n"), std::string::npos);
    }
}

// The booth's keys: choose booth 1, then quit the editor, or read the summary, confirm, and
// examine no other booth.
std::string FlowKeys(Flow flow) {
    return flow == Flow::kEdit ? "1\rQ" : "1\r yn";
}

class CreatorRuleTest : public ::testing::TestWithParam<Flow> {};

// A booth records the first 35 characters of its creator's name; the creator may edit and
// delete it all the same.
TEST_P(CreatorRuleTest, ACreatorWithALongNameMayChangeHisBooth) {
    SessionHarness h;
    const std::string name = "BARTHOLOMEW FITZGERALD-WORTHINGTON THE THIRD";
    WriteBoard(h.dir, 2, name.substr(0, 35));
    LoadConfig(h.ctx);
    h.ConnectCaller(name, 10);
    h.ctx.term.AnsiEnabled = false;
    h.script.TypeRemote(FlowKeys(GetParam()));
    EXPECT_EQ(h.Call([&] {
        if (GetParam() == Flow::kEdit) {
            RunBoothEditor(h.ctx);
        } else {
            DeleteBooth(h.ctx);
        }
    }),
              0);
    EXPECT_TRUE(h.script.keys.empty()) << Visible(h.port.sent);
    ExpectChanged(h, GetParam(), h.port.sent);
}

INSTANTIATE_TEST_SUITE_P(Flows, CreatorRuleTest, ::testing::Values(Flow::kEdit, Flow::kDelete),
                         [](const ::testing::TestParamInfo<Flow>& info) {
                             return info.param == Flow::kEdit ? "Edit" : "Delete";
                         });

struct LocalSysOpCase {
    int bbsType;
    Flow flow;
};
std::string CaseName(const LocalSysOpCase& c) {
    return "Type" + std::to_string(c.bbsType) + (c.flow == Flow::kEdit ? "Edit" : "Delete");
}
void PrintTo(const LocalSysOpCase& c, std::ostream* os) {
    *os << CaseName(c);
}

class LocalSysOpTest : public ::testing::TestWithParam<LocalSysOpCase> {};

// "/E /T" and "/D /T" give the person at the keyboard the local SysOp level of the BBS's scale
// (10 on type 1, 208 on type 4): below the configured SysOp level, yet the SysOp.
TEST_P(LocalSysOpTest, ChangesAnotherCallersBooth) {
    const LocalSysOpCase& c = GetParam();
    SessionHarness h;
    WriteBoard(h.dir, c.bbsType, "SOMEONE ELSE");
    // The name and the pause after it, then the booth.
    h.script.Type("bob\r " + FlowKeys(c.flow));
    EXPECT_EQ(h.Run({c.flow == Flow::kEdit ? "/E" : "/D", "/T"}), 0);
    EXPECT_TRUE(h.script.keys.empty()) << h.ScreenHistory();
    ExpectChanged(h, c.flow, h.ScreenHistory());
}

std::vector<LocalSysOpCase> EveryTypeAndFlow() {
    std::vector<LocalSysOpCase> cases;
    for (int type = 1; type <= 6; ++type) {
        cases.push_back({type, Flow::kEdit});
        cases.push_back({type, Flow::kDelete});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(BbsTypes, LocalSysOpTest, ::testing::ValuesIn(EveryTypeAndFlow()),
                         [](const ::testing::TestParamInfo<LocalSysOpCase>& info) {
                             return CaseName(info.param);
                         });

}  // namespace
}  // namespace ballotix
