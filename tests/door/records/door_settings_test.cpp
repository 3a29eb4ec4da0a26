// The door's [door] section of BALLOTIX.INI: what it turns on, what it names for the SysOp to
// mend, and the sections of other programs that it leaves alone.
#include "door/records/door_settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "tests/harness/session_harness.h"

namespace ballotix {
namespace {

using test::ScratchDir;

struct SettingsCase {
    const char* name;
    const char* text;  // BALLOTIX.INI; nullptr: no file
    ShellSetting shell;
    std::vector<std::string> problems;  // after "<path> "
};
void PrintTo(const SettingsCase& c, std::ostream* os) {
    *os << c.name;
}

class DoorSettingsTest : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(DoorSettingsTest, ShellAndProblems) {
    const SettingsCase& c = GetParam();
    ScratchDir dir;
    if (c.text != nullptr) dir.WriteRaw("ballotix.ini", c.text);
    const DoorSettingsRead read = LoadDoorSettings(dir.path() + "/BALLOTIX.CFG");
    EXPECT_EQ(read.settings.shell, c.shell);
    std::vector<std::string> expected;
    for (const std::string& problem : c.problems) {
        expected.push_back(dir.path() + "/ballotix.ini " + problem);
    }
    EXPECT_EQ(read.problems, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Files, DoorSettingsTest,
    ::testing::Values(
        SettingsCase{"NoFileShellOff", nullptr, ShellSetting::kOff, {}},
        SettingsCase{"ShellYes", "[door]\nshell = yes\n", ShellSetting::kOn, {}},
        SettingsCase{"AnyCase", "[DOOR]\r\nShell = YES\r\n", ShellSetting::kOn, {}},
        SettingsCase{"ShellNo", "[door]\nshell = no\n", ShellSetting::kOff, {}},
        SettingsCase{"OtherProgramsSectionsIgnored",
                     "[league]\nshell = maybe\ncolour = red\n[link 21:1/100]\nfilebox = /x\n"
                     "[door]\nshell = yes\n",
                     ShellSetting::kOn,
                     {}},
        SettingsCase{"BadValueKeepsTheDefault",
                     "[door]\nshell = maybe\n",
                     ShellSetting::kOff,
                     {"line 2: shell = maybe is neither yes nor no; shell = no is used"}},
        SettingsCase{"UnknownKeyNamed",
                     "; the SysOp's notes\n[door]\nshel = yes\nshell = yes\n",
                     ShellSetting::kOn,
                     {"line 3: [door] has no setting shel; it is ignored"}},
        SettingsCase{"MalformedFileAllDefaults",
                     "[door]\nshell = yes\nthis is no setting\n",
                     ShellSetting::kOff,
                     {"line 3: not a [section] or a key = value line; the door's defaults are "
                      "used"}}),
    [](const ::testing::TestParamInfo<SettingsCase>& info) {
        return std::string(info.param.name);
    });

TEST(DoorSettings, UnreadableFileIsNamedAndDefaultsUsed) {
    ScratchDir dir;
    ASSERT_EQ(mkfifo((dir.path() + "/BALLOTIX.INI").c_str(), 0600), 0);
    const DoorSettingsRead read = LoadDoorSettings(dir.path() + "/BALLOTIX.CFG");
    EXPECT_EQ(read.settings.shell, ShellSetting::kOff);
    EXPECT_EQ(read.problems,
              std::vector<std::string>{dir.path() + "/BALLOTIX.INI: not a regular file; the "
                                                    "door's defaults are used"});
}

}  // namespace
}  // namespace ballotix
