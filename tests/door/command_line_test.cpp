#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "door/command_line.h"
#include "door/records/caller.h"
#include "tests/harness/session_harness.h"

namespace ballotix {
namespace {

// The check is a function and not a set of expected values, so a case tests just the fields it is
// about, including those that a similar switch might set by mistake.
struct SwitchCase {
    const char* name;
    std::vector<std::string> args;
    std::function<void(const SessionOptions&)> check;
};
void PrintTo(const SwitchCase& c, std::ostream* os) {
    *os << c.name;
}

class CommandLineTest : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(CommandLineTest, SetsTheOptions) {
    // Fresh options for each case, so a field that the arguments do not touch still holds its
    // default when the check looks at it.
    SessionOptions options;
    ParseCommandLine(GetParam().args, options);
    GetParam().check(options);
}

// Untouched options to compare with where a case must leave a field alone, so those checks hold
// even if a default is changed.
const SessionOptions kDefaults{};

INSTANTIATE_TEST_SUITE_P(
    Switches, CommandLineTest,
    ::testing::Values(
        SwitchCase{"LowerCaseT",
                   {"/t"},
                   [](const SessionOptions& o) {
                       EXPECT_TRUE(o.testMode);
                       EXPECT_FALSE(o.hideList);
                   }},
        SwitchCase{"LowerCaseLTurnsLoggingOff",
                   {"/l"},
                   [](const SessionOptions& o) {
                       EXPECT_FALSE(o.logEnabled);
                       EXPECT_FALSE(o.hideList);
                   }},
        SwitchCase{"LoffHidesTheListAndKeepsLogging",
                   {"/LOFF"},
                   [](const SessionOptions& o) {
                       EXPECT_TRUE(o.hideList);
                       EXPECT_TRUE(o.logEnabled);
                   }},
        SwitchCase{"PresetLevelCountsDigitsOnly",
                   {"/A12x3"},
                   [](const SessionOptions& o) { EXPECT_EQ(o.presetLevel, 123); }},
        SwitchCase{"PresetLevelAloneIsZero",
                   {"/A50", "/A"},
                   [](const SessionOptions& o) { EXPECT_EQ(o.presetLevel, 0); }},
        SwitchCase{"PresetLevelLettersOnlyIsZero",
                   {"/aLL"},
                   [](const SessionOptions& o) { EXPECT_EQ(o.presetLevel, 0); }},
        SwitchCase{"ConfigNameUpperCased",
                   {"my.cfg"},
                   [](const SessionOptions& o) { EXPECT_EQ(o.configFile, "MY.CFG"); }},
        SwitchCase{"MenuNameKeepsItsCase",
                   {"/Smenu"},
                   [](const SessionOptions& o) { EXPECT_EQ(o.menuName, "menu"); }},
        SwitchCase{"DropPathGetsABackslash",
                   {"/Pc:\\drop"},
                   [](const SessionOptions& o) { EXPECT_EQ(o.dropPath, "c:\\drop\\"); }},
        SwitchCase{"DropPathKeepsItsBackslash",
                   {"/pc:\\drop\\"},
                   [](const SessionOptions& o) { EXPECT_EQ(o.dropPath, "c:\\drop\\"); }},
        SwitchCase{"LinuxDropPathGetsASlash",
                   {"/P/srv/bbs/node2"},
                   [](const SessionOptions& o) { EXPECT_EQ(o.dropPath, "/srv/bbs/node2/"); }},
        SwitchCase{"NodeNumber", {"/n12"}, [](const SessionOptions& o) { EXPECT_EQ(o.node, 12); }},
        SwitchCase{"EmptyDropPathStaysEmpty",
                   {"/P"},
                   [](const SessionOptions& o) { EXPECT_EQ(o.dropPath, ""); }},
        SwitchCase{"AltDropFileAsTyped",
                   {"/oLastUs01.Dat"},
                   [](const SessionOptions& o) { EXPECT_EQ(o.altDropFile, "LastUs01.Dat"); }},
        SwitchCase{"MandatoryForce",
                   {"/mf"},
                   [](const SessionOptions& o) {
                       EXPECT_TRUE(o.mandatoryAtStart);
                       EXPECT_TRUE(o.forceVote);
                   }},
        SwitchCase{"MandatoryOnly",
                   {"/M"},
                   [](const SessionOptions& o) {
                       EXPECT_TRUE(o.mandatoryAtStart);
                       EXPECT_FALSE(o.forceVote);
                   }},
        SwitchCase{"SingleOperationsAndOthers",
                   {"/C", "/D", "/E", "/R", "/Q", "/IM"},
                   [](const SessionOptions& o) {
                       EXPECT_TRUE(o.createOnly);
                       EXPECT_TRUE(o.deleteOnly);
                       EXPECT_TRUE(o.editOnly);
                       EXPECT_TRUE(o.resultsNeedVote);
                       EXPECT_TRUE(o.quietStart);
                       EXPECT_TRUE(o.useInt14);
                   }},
        SwitchCase{"Door32InAnyCaseIsNoDeleteOnly",
                   {"/door32"},
                   [](const SessionOptions& o) {
                       EXPECT_TRUE(o.door32);
                       EXPECT_FALSE(o.deleteOnly);
                       EXPECT_EQ(o.configFile, kDefaults.configFile);
                   }},
        SwitchCase{"UnknownSwitchIgnored",
                   {"/Z", "/X1", "/TT"},
                   [](const SessionOptions& o) {
                       EXPECT_FALSE(o.testMode);
                       EXPECT_EQ(o.configFile, kDefaults.configFile);
                       EXPECT_EQ(o.menuName, kDefaults.menuName);
                       EXPECT_EQ(o.dropPath, kDefaults.dropPath);
                       EXPECT_EQ(o.altDropFile, kDefaults.altDropFile);
                   }},
        SwitchCase{"SecondCharacterAloneWithoutSlash",
                   {"xSMine"},
                   // Longer than two characters and not beginning with "/": a file name.
                   [](const SessionOptions& o) {
                       EXPECT_EQ(o.configFile, "XSMINE");
                       EXPECT_EQ(o.menuName, "BXMENU");
                   }},
        SwitchCase{"TwoCharactersAreTestedBySecondCharacter",
                   {"-S"},
                   [](const SessionOptions& o) { EXPECT_EQ(o.menuName, ""); }},
        SwitchCase{"EleventhArgumentIgnored",
                   {"", "", "", "", "", "", "", "", "", "/Q", "/T"},
                   [](const SessionOptions& o) {
                       EXPECT_TRUE(o.quietStart);
                       EXPECT_FALSE(o.testMode);
                   }},
        SwitchCase{"SetupUtilityLaunch",
                   {"/C", "/T", "other.cfg"},
                   [](const SessionOptions& o) {
                       EXPECT_TRUE(o.createOnly);
                       EXPECT_TRUE(o.testMode);
                       EXPECT_EQ(o.configFile, "OTHER.CFG");
                   }},
        // Names of files and directories are kept whole.
        SwitchCase{
            "PathsAreWhole",
            {std::string("/S") + std::string(200, 'm'), std::string("/P") + std::string(200, 'p'),
             std::string("/O") + std::string(200, 'o'), std::string(300, 'c')},
            [](const SessionOptions& o) {
                EXPECT_EQ(o.menuName, std::string(200, 'm'));
                EXPECT_EQ(o.dropPath, std::string(200, 'p') + "\\");
                EXPECT_EQ(o.altDropFile, std::string(200, 'o'));
                EXPECT_EQ(o.configFile, std::string(300, 'C'));
            }}),
    [](const ::testing::TestParamInfo<SwitchCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ballotix

namespace ballotix {
namespace {

// Configuration paths as a BBS passes them: a Linux path that begins with "/".
class ConfigPathTest : public ::testing::Test {
  public:
    test::ScratchDir dir;
    // The result begins with a slash as long as the scratch directory has an absolute path, and
    // that is what makes it look like a switch to the parser.
    std::string Path(const std::string& name) const { return dir.path() + "/" + name; }
};

TEST_F(ConfigPathTest, AnExistingFileIsTheConfigurationAsTyped) {
    dir.WriteLines("Node1/BALLOTIX.CFG", {"2"});
    SessionOptions options;
    ParseCommandLine({"/IM", "/P" + Path("Node1/"), Path("Node1/BALLOTIX.CFG")}, options);
    // A bare name such as my.cfg is stored in capitals, but a path found on the disk keeps its
    // letters, since names on Linux depend on case.
    EXPECT_EQ(options.configFile, Path("Node1/BALLOTIX.CFG"));
    // The path ends in a forward slash, which counts as a closing separator, so no backslash is
    // added.
    EXPECT_EQ(options.dropPath, Path("Node1/"));
    EXPECT_TRUE(options.useInt14);
}

TEST_F(ConfigPathTest, FoundWithoutRegardToCaseAndKeptAsTyped) {
    // The file's name is in capitals and the argument in small letters, so an exact lookup would
    // miss it and leave the argument a switch.
    dir.WriteLines("node1/NODE1.CFG", {"2"});
    SessionOptions options;
    ParseCommandLine({Path("node1/node1.cfg")}, options);
    EXPECT_EQ(options.configFile, Path("node1/node1.cfg"));
}

TEST_F(ConfigPathTest, APathThatNamesNoFileStaysASwitch) {
    SessionOptions options;
    // "/tmp/...": second character "t", no switch, so it is ignored as before.
    ParseCommandLine({Path("missing.cfg")}, options);
    EXPECT_EQ(options.configFile, "BALLOTIX.CFG");
    // A directory is no configuration file: "/P" with a path stays the drop path, ended with
    // the separator it is written with.
    ParseCommandLine({"/P" + dir.path()}, options);
    EXPECT_EQ(options.dropPath, dir.path() + "/");
}

TEST_F(ConfigPathTest, DoubleDashArgumentsAreNeverTheConfiguration) {
    SessionOptions options;
    // These are longer than two characters and do not begin with a slash, which would make them
    // file names; the double dash exempts them.
    ParseCommandLine({"--help", "--version", "--sbbs"}, options);
    EXPECT_EQ(options.configFile, "BALLOTIX.CFG");
    EXPECT_EQ(options.menuName, "BXMENU");
}

}  // namespace
}  // namespace ballotix
