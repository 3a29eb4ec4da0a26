#include "base/settings_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "tests/harness/session_harness.h"

namespace ballotix {
namespace {

using test::ScratchDir;

TEST(SettingsFileTest, ValuesKeepTheirSectionAndLine) {
    ScratchDir dir;
    dir.WriteRaw(
        "BALLOTIX.INI",
        "; comment\r\n[door]\r\nshell = yes\r\n\r\n[link 21:1/100]\nfilebox = /x/y ; box\n");
    const SettingsFile file = ReadSettingsFile(dir.path() + "/BALLOTIX.INI");
    ASSERT_EQ(file.read, SettingsRead::kRead);
    ASSERT_EQ(file.values.size(), 2u);
    EXPECT_EQ(file.values[0].section, "door");
    EXPECT_EQ(file.values[0].key, "shell");
    EXPECT_EQ(file.values[0].value, "yes");
    EXPECT_EQ(file.values[0].line, 3);
    EXPECT_EQ(file.values[1].section, "link 21:1/100");
    EXPECT_EQ(file.values[1].value, "/x/y");
    EXPECT_EQ(file.values[1].line, 6);
}

TEST(SettingsFileTest, MissingUnreadableAndMalformedFilesAreTold) {
    ScratchDir dir;
    EXPECT_EQ(ReadSettingsFile(dir.path() + "/BALLOTIX.INI").read, SettingsRead::kMissing);

    ASSERT_EQ(mkfifo((dir.path() + "/FIFO.INI").c_str(), 0600), 0);
    const SettingsFile fifo = ReadSettingsFile(dir.path() + "/FIFO.INI");
    EXPECT_EQ(fifo.read, SettingsRead::kUnreadable);
    EXPECT_NE(fifo.problem.find("not a regular file"), std::string::npos) << fifo.problem;

    dir.WriteRaw("BAD.INI", "[door]\nshell = no\nthis line has no equals\nother = 1\n");
    const SettingsFile bad = ReadSettingsFile(dir.path() + "/BAD.INI");
    EXPECT_EQ(bad.read, SettingsRead::kMalformed);
    EXPECT_EQ(bad.problemLine, 3);
    EXPECT_EQ(bad.values.size(), 2u);  // the good lines still count
}

TEST(SettingsFileTest, FoundBesideTheConfigurationInAnyCase) {
    ScratchDir dir;
    dir.WriteRaw("ballotix.ini", "[door]\nshell=yes\n");
    EXPECT_EQ(SettingsPathBeside(dir.path() + "/BALLOTIX.CFG"), dir.path() + "/ballotix.ini");
    EXPECT_EQ(SettingsPathBeside("BALLOTIX.CFG"), "ballotix.ini");
}

TEST(SettingsFileTest, YesAndNoInAnyCase) {
    EXPECT_EQ(ParseYesNo("Yes"), YesNo::kYes);
    EXPECT_EQ(ParseYesNo("NO"), YesNo::kNo);
    EXPECT_EQ(ParseYesNo("1"), std::nullopt);
    EXPECT_EQ(ParseYesNo(""), std::nullopt);
}

}  // namespace
}  // namespace ballotix
