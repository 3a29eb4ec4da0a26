// Launching the door: the program looked for, its arguments, the DOS error window, the wait
// for a key and the screen given back.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <ostream>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "base/halt.h"
#include "setup/launch_door.h"
#include "setup/setup_context.h"
#include "setup/setup_screens.h"
#include "tests/setup/setup_test_util.h"

namespace ballotix {
namespace {

using test::SetupHarness;

// Mode 0755 is what sets a door that can be started apart from a file put there by WriteRaw alone,
// which the tests use for a door that may not be run.
void MakeExecutable(const SetupHarness& h, const std::string& name, const std::string& text) {
    h.dir.WriteRaw(name, text);
    chmod((h.dir.path() + "/" + name).c_str(), 0755);
}

// A door that writes its arguments, one a line, to ARGS.TXT.
constexpr const char* kRecordingDoor =
    "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > ARGS.TXT\n";

// The folder the running bxsetup lies in, for the door beside it.
void InstallBeside(SetupHarness& h) {
    // Only the folder is made. The door itself is left to the test, so that it can be missing,
    // unusable or added later.
    std::filesystem::create_directories(std::filesystem::path(h.dir.path()) / "bin");
    h.ctx->programDir = h.dir.path() + "/bin";
}

// `args` holds the lines expected in ARGS.TXT before the configuration file's name; the test adds
// that last line itself, since it is the same for every row.
struct SwitchCase {
    const char* name;
    const char* switchText;
    const char* description;
    const char* args;
};
// Printed as its name, so that the tests are named the same on every build.
void PrintTo(const SwitchCase& c, std::ostream* os) {
    *os << c.name;
}

class DoorSwitches : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(DoorSwitches, RunTheDoorWithTheParametersOfTheSwitch) {
    SetupHarness h;
    InstallBeside(h);
    MakeExecutable(h, "bin/ballotix", kRecordingDoor);
    h.ctx->configFile = "NODE 2.CFG";  // a blank stays inside its argument
    DrawBackground(*h.ctx);
    const ScreenModel before = h.Screen();
    h.Keys({' '});
    EXPECT_EQ(h.Call([&] { LaunchDoor(*h.ctx, GetParam().switchText, GetParam().description); }),
              -1);
    // With one argument a line, a name split at its blank would show up as two lines. For /C the
    // whole file must read `/C`, `/T`, `NODE 2.CFG`.
    EXPECT_EQ(h.dir.Read("ARGS.TXT"), std::string(GetParam().args) + "NODE 2.CFG\n");
    // The key wait comes after the door, with the prompt at the bottom left.
    ASSERT_EQ(h.waits.size(), 1u);
    EXPECT_EQ(test::Cells(h.waits[0], 1, 25, 28), "Press any key to continue...");
    EXPECT_EQ(CellAt(h.waits[0], 1, 25).attr, 0x0F);
    EXPECT_FALSE(test::ScreenShows(h.waits[0], "Dos Error"));
    EXPECT_EQ(h.Screen().cells, before.cells);
    EXPECT_FALSE(h.ctx->ui.slots[1].has_value());  // slot 1 freed
}

// The switch text of the last row is blank and must vanish from the arguments, leaving /T alone in
// front of the file name, not an empty argument before it.
INSTANTIATE_TEST_SUITE_P(Launch, DoorSwitches,
                         ::testing::Values(SwitchCase{"Create", "/C", "create a new booth",
                                                      "/C\n/T\n"},
                                           SwitchCase{"Delete", "/D", "delete a booth", "/D\n/T\n"},
                                           SwitchCase{"Edit", "/E", "edit a booth", "/E\n/T\n"},
                                           SwitchCase{"Test", "  ", "test Ballotix", "/T\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

// `text` is the part expected between the parentheses of the window's first line, and `setup`
// picks what the test puts in place before the launch.
struct FailureCase {
    const char* name;
    int setup;  // beside bxsetup: 0 none, 1 not executable, 2 no program format, 3 a directory;
                // 4 none there but a working one in the current directory
    const char* text;
};
// Printed as its name, so that the tests are named the same on every build.
void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class DoorStartFailures : public ::testing::TestWithParam<FailureCase> {};

TEST_P(DoorStartFailures, ShowTheDosErrorWindow) {
    SetupHarness h;
    InstallBeside(h);
    switch (GetParam().setup) {
        case 1:
            // The text would do for a script, so only the missing execute permission can stop the
            // start.
            h.dir.WriteRaw("bin/ballotix", "#!/bin/sh\n");
            break;
        case 2:
            // Here the permission is given and the content is no program, so the start fails at
            // the format instead.
            MakeExecutable(h, "bin/ballotix", std::string("\x7f\x45\x4c\x46garbage", 11));
            break;
        case 3:
            std::filesystem::create_directory(std::filesystem::path(h.dir.path()) / "bin/ballotix");
            break;
        case 4:
            // This door works and would leave ARGS.TXT behind, so the check at the end of the test
            // shows that it was not run.
            MakeExecutable(h, "ballotix", kRecordingDoor);
            h.ctx->searchPath = ":.:bin";  // relative entries name the current directory
            break;
        default:
            break;
    }
    DrawBackground(*h.ctx);
    const ScreenModel before = h.Screen();
    // The first key closes the error window and the second answers the prompt that follows it,
    // hence the two waits expected below.
    h.Keys({' ', ' '});
    h.Call([&] { LaunchDoor(*h.ctx, "/C", "create a new booth"); });
    ASSERT_EQ(h.waits.size(), 2u);
    const ScreenModel& window = h.waits[0];
    const std::string first = "Dos Error (" + std::string(GetParam().text) + ").";
    // Both lines are centred on 80 columns. With `File not found` the first one has 27 characters,
    // (80 - 27) / 2 rounds down to 26, and it starts at column 27.
    EXPECT_EQ(test::Cells(window, (80 - static_cast<int>(first.size())) / 2 + 1, 11,
                          static_cast<int>(first.size())),
              first);
    // The advice names the configuration file before the switches, while the door itself gets it
    // as the last argument. The text is built separately from the argument list, so a change to
    // one order does not call for the other.
    const std::string second = "To create a new booth, run BALLOTIX BALLOTIX.CFG /C /T from DOS.";
    EXPECT_EQ(test::Cells(window, (80 - static_cast<int>(second.size())) / 2 + 1, 12,
                          static_cast<int>(second.size())),
              second);
    // The corners put the frame at columns 5 to 75 and rows 10 to 13, so the inside runs from
    // column 6 to 74, 69 characters wide.
    EXPECT_EQ(CellAt(window, 5, 10).ch, 0xD5);
    EXPECT_EQ(CellAt(window, 75, 13).ch, 0xBE);
    EXPECT_EQ(CellAt(window, 40, 11).attr, 0x40);
    // Then the window closes and the prompt waits.
    EXPECT_FALSE(test::ScreenShows(h.waits[1], "Dos Error"));
    EXPECT_EQ(test::Cells(h.waits[1], 1, 25, 28), "Press any key to continue...");
    EXPECT_EQ(h.Screen().cells, before.cells);
    EXPECT_FALSE(h.dir.Exists("ARGS.TXT"));
}

// A directory in the door's place gives the same text as a file without execute permission, though
// there is something of that name to be found.
INSTANTIATE_TEST_SUITE_P(Launch, DoorStartFailures,
                         ::testing::Values(FailureCase{"Missing", 0, "File not found"},
                                           FailureCase{"NotExecutable", 1, "Access denied"},
                                           FailureCase{"NoProgram", 2, "Invalid format"},
                                           FailureCase{"Directory", 3, "Access denied"},
                                           FailureCase{"OnlyInTheCurrentDirectory", 4,
                                                       "File not found"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LaunchDoor, AFileNameLongerThanTheWindowIsCutToIt) {
    SetupHarness h;
    const std::string name = std::string(67, 'N') + ".CFG";  // 71 characters
    h.ctx->configFile = name;
    DrawBackground(*h.ctx);
    const ScreenModel before = h.Screen();
    h.Keys({' ', ' '});
    // No door has been installed in this test, so the launch fails and brings up the window with
    // the long name in it.
    h.Call([&] { LaunchDoor(*h.ctx, "/C", "create a new booth"); });
    ASSERT_FALSE(h.waits.empty());
    const ScreenModel& window = h.waits[0];
    // The frame stays whole and the text fills the inside from its start.
    EXPECT_EQ(CellAt(window, 5, 12).ch, 0xB3);
    EXPECT_EQ(CellAt(window, 75, 12).ch, 0xB3);
    // The words before the name take 36 of the 69 columns, so 33 letters of the name fit; the rest
    // of it, the switches and the closing words are cut off.
    EXPECT_EQ(test::Cells(window, 6, 12, 69),
              ("To create a new booth, run BALLOTIX " + name).substr(0, 69));
    // The cells just outside both borders must still be the background's, which shows that the
    // long line did not run past the frame.
    EXPECT_EQ(CellAt(window, 4, 12), CellAt(before, 4, 12));
    EXPECT_EQ(CellAt(window, 76, 12), CellAt(before, 76, 12));
}

TEST(LaunchDoor, TheTestLaunchAdviceKeepsItsBlanks) {
    SetupHarness h;
    h.Keys({' ', ' '});
    h.Call([&] { LaunchDoor(*h.ctx, "  ", "test Ballotix"); });
    ASSERT_FALSE(h.waits.empty());
    // The two blanks of the switch text stand between their own separating blanks, which makes
    // four before /T. Only the advice keeps them; the door's arguments drop them.
    EXPECT_TRUE(test::ScreenShows(h.waits[0],
                                  "To test Ballotix, run BALLOTIX BALLOTIX.CFG    /T from DOS."))
        << test::ScreenText(h.waits[0]);
}

TEST(LaunchDoor, TheDoorBesideTheProgramComesFirstThenThePathNeverTheCurrentDirectory) {
    SetupHarness h;
    const std::string root = h.dir.path();
    for (const char* dir : {"bin", "path1", "path2", "rel"}) {
        std::filesystem::create_directory(std::filesystem::path(root) / dir);
    }
    MakeExecutable(h, "ballotix", kRecordingDoor);      // the current directory's: never
    MakeExecutable(h, "rel/ballotix", kRecordingDoor);  // a relative path entry: never
    // An earlier entry of the path with a file that cannot be run: the search has to pass over it
    // and go on to path2.
    h.dir.WriteRaw("path1/ballotix", "not executable\n");
    MakeExecutable(h, "path2/ballotix", kRecordingDoor);
    // The entries `rel`, the empty one and `.` all lead to a working door and stand ahead of
    // path2, so a search that accepted relative entries would stop at one of them.
    h.ctx->searchPath = "rel::.:" + root + "/path1:" + root + "/path2";
    EXPECT_EQ(DoorProgramPath(*h.ctx), root + "/path2/ballotix");
    h.Keys({' '});
    h.Call([&] { LaunchDoor(*h.ctx, "  ", "test Ballotix"); });
    // The door writes to the directory it is started in, so finding the file here also shows that
    // the launch kept the current directory and did not move to path2.
    EXPECT_EQ(h.dir.Read("ARGS.TXT"), "/T\nBALLOTIX.CFG\n");

    h.ctx->programDir = root + "/bin";  // nothing beside bxsetup yet: still the path's
    EXPECT_EQ(DoorProgramPath(*h.ctx), root + "/path2/ballotix");
    // The door in path2 is still there and usable, so the changed answer can only come from the
    // folder beside the program being looked at first.
    MakeExecutable(h, "bin/ballotix", kRecordingDoor);
    EXPECT_EQ(DoorProgramPath(*h.ctx), root + "/bin/ballotix");

    h.ctx->programDir.clear();
    h.ctx->searchPath = "rel::.";
    // Working doors still lie in the current directory and in rel, yet the answer is an empty
    // path.
    EXPECT_EQ(DoorProgramPath(*h.ctx), "");
}

TEST(LaunchDoor, AnAbsoluteOrTinyFileNameReachesTheDoorAsAFileName) {
    SetupHarness h;
    std::filesystem::create_directory(std::filesystem::path(h.dir.path()) / "sub");
    // An absolute path begins with a slash, just as the switches do, so it is rewritten relative
    // to the current directory.
    EXPECT_EQ(DoorArguments("  ", h.dir.path() + "/sub/B.CFG"),
              (std::vector<std::string>{"/T", "sub/B.CFG"}));
    // A file outside the current directory is reached by climbing out of it. Only the first step
    // is compared, because the number of steps depends on where the test's folder lies.
    EXPECT_EQ(DoorArguments("/C", "/ELSEWHERE/B.CFG").back().substr(0, 3), "../");
    // A one-letter name gets `./` in front, while the six characters of AB.CFG below pass
    // unchanged.
    EXPECT_EQ(DoorArguments("/E", "X"), (std::vector<std::string>{"/E", "/T", "./X"}));
    EXPECT_EQ(DoorArguments("/D", "AB.CFG"), (std::vector<std::string>{"/D", "/T", "AB.CFG"}));
}

struct ErrorTextCase {
    int error;
    const char* text;
};

TEST(LaunchDoor, DosErrorTexts) {
    // The last row has no text of its own and falls back to `Error #` with the number.
    const ErrorTextCase cases[] = {
        {2, "File not found"},  {3, "Path not found"},    {5, "Access denied"},
        {6, "Invalid handle"},  {8, "Not enough memory"}, {10, "Invalid environment"},
        {11, "Invalid format"}, {18, "No more files"},    {150, "Error #150"}};
    // All rows share this one check, so the error number is printed to tell which of them failed.
    for (const ErrorTextCase& c : cases) EXPECT_EQ(DosErrorText(c.error), c.text) << c.error;
}

}  // namespace
}  // namespace ballotix
