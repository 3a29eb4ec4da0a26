// The directory picker and the menu's item 2 around it.
#include <gtest/gtest.h>

#include <ostream>

#include <filesystem>

#include "setup/dir_picker.h"
#include "setup/setup_context.h"
#include "setup/setup_screens.h"
#include "tests/setup/setup_test_util.h"

namespace ballotix {
namespace {

using test::SetupHarness;

// One row of the mask table: the file name and mask go to MatchesMask and `matches` is the answer
// expected. `name` becomes the end of the test's name, so it must be unique among the rows and
// hold no blanks or punctuation, which GoogleTest refuses.
struct MaskCase {
    const char* name;
    const char* file;
    const char* mask;
    bool matches;
};
// Printed as its name, so that the tests are named the same on every build.
void PrintTo(const MaskCase& c, std::ostream* os) {
    *os << c.name;
}

class Masks : public ::testing::TestWithParam<MaskCase> {};

TEST_P(Masks, MatchWithoutRegardToCase) {
    EXPECT_EQ(MatchesMask(GetParam().file, GetParam().mask), GetParam().matches);
}

// The rows pin the edges of the match: `a.cfg.bak` fails because text is left over after `.cfg`,
// `.cfg` alone fits because `*` may stand for nothing, and `A.CFG` fails `A?.CFG` because `?` has
// to take exactly one character.
INSTANTIATE_TEST_SUITE_P(
    Picker, Masks,
    ::testing::Values(MaskCase{"UpperCase", "BALLOTIX.CFG", "*.CFG", true},
                      MaskCase{"LowerCase", "other.cfg", "*.CFG", true},
                      MaskCase{"MixedCase", "Node2.Cfg", "*.CFG", true},
                      MaskCase{"OtherExtension", "BALLOTIX.LOG", "*.CFG", false},
                      MaskCase{"ExtensionOnlyInside", "a.cfg.bak", "*.CFG", false},
                      MaskCase{"JustTheExtension", ".cfg", "*.CFG", true},
                      MaskCase{"QuestionMark", "A1.CFG", "A?.CFG", true},
                      MaskCase{"QuestionMarkNeedsOne", "A.CFG", "A?.CFG", false}),
    [](const auto& info) { return std::string(info.param.name); });

void Touch(const SetupHarness& h, const char* name) {
    h.dir.WriteRaw(name, "2\r\n");
}

TEST(DirPicker, ListsTheMatchingFilesSortedAndChoosesOne) {
    SetupHarness h;
    Touch(h, "b.cfg");
    Touch(h, "A.CFG");
    Touch(h, "notes.txt");
    // Its name fits the mask, so only its being a directory can keep it off the list.
    std::filesystem::create_directory(std::filesystem::path(h.dir.path()) / "DIR.CFG");
    // The list opens on A.CFG, so one step down and Enter must give b.cfg.
    h.Keys({kKeyDown, kKeyEnter});
    std::string chosen;
    int code = -1;
    h.Call([&] { code = PickFile(h.ctx->ui, "*.CFG", chosen); });
    EXPECT_EQ(code, kPickChosen);
    EXPECT_EQ(chosen, "b.cfg");
    ASSERT_FALSE(h.waits.empty());
    const std::string screen = test::ScreenText(h.waits[0]);
    EXPECT_NE(screen.find("A.CFG"), std::string::npos) << screen;
    EXPECT_LT(screen.find("A.CFG"), screen.find("b.cfg")) << screen;
    EXPECT_EQ(screen.find("notes.txt"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("DIR.CFG"), std::string::npos) << screen;  // not an ordinary file
}

TEST(DirPicker, EscCancels) {
    SetupHarness h;
    Touch(h, "A.CFG");
    h.Keys({kKeyEsc});
    // Filled beforehand, because a cancel that emptied the string would go unseen if it started
    // out empty.
    std::string chosen = "unchanged";
    int code = -1;
    h.Call([&] { code = PickFile(h.ctx->ui, "*.CFG", chosen); });
    EXPECT_EQ(code, kPickCancelled);
    EXPECT_EQ(chosen, "unchanged");
}

TEST(DirPicker, NoMatchingFileIsAResultCodeOfItsOwn) {
    SetupHarness h;
    Touch(h, "notes.txt");
    std::string chosen;
    // Called with no keys queued: with nothing to list, PickFile has to return before it waits for
    // one.
    EXPECT_EQ(PickFile(h.ctx->ui, "*.CFG", chosen), kPickNoFiles);
    EXPECT_TRUE(h.waits.empty());
}

TEST(SelectConfigFile, AChosenFileBecomesTheConfigurationWithRowThreeShaded) {
    SetupHarness h;
    Touch(h, "NODE2.CFG");
    DrawBackground(*h.ctx);
    h.Keys({kKeyEnter});
    h.Call([&] { SelectConfigFile(*h.ctx); });
    EXPECT_EQ(h.ctx->configFile, "NODE2.CFG");
    const std::string shade13(13, '\xB1'), shade12(12, '\xB1');
    const std::string text = shade13 + " Configuration File: NODE2.CFG " + shade12;
    // The text is 13 + 31 + 12 = 56 characters, which leaves 24 columns free; half of them plus 1,
    // as columns count from 1, makes it start at column 13.
    const int x = (80 - static_cast<int>(text.size())) / 2 + 1;
    EXPECT_EQ(test::Cells(h.Screen(), x, 3, static_cast<int>(text.size())), text);
}

TEST(SelectConfigFile, WithoutConfigurationFilesTheDefaultsAreUsed) {
    SetupHarness h;
    DrawBackground(*h.ctx);
    // Both are set ahead so that the comparison with SetupDefaults() checks that the call resets
    // them.
    h.ctx->config.bbsType = 5;
    h.ctx->config.sysopName = "Somebody";
    // Taken after the background is drawn, so that the last check can show the message window gave
    // back every cell it covered.
    const ScreenModel before = h.Screen();
    h.Keys({' '});
    h.Call([&] { SelectConfigFile(*h.ctx); });
    ASSERT_EQ(h.waits.size(), 1u);
    const ScreenModel& shown = h.waits[0];
    // The message has 55 characters, and (80 - 55) / 2 rounds down to 12; find counts from 0, so
    // this is column 13.
    EXPECT_EQ(RowText(shown, 12).find("Sorry, can't find any .CFG files. Using default values."),
              static_cast<size_t>(12));
    EXPECT_EQ(CellAt(shown, 11, 10).ch, 0xD5);  // frame style 3 at the window's corner
    EXPECT_EQ(CellAt(shown, 70, 13).ch, 0xBE);
    EXPECT_EQ(CellAt(shown, 40, 11).attr, 0x40);  // black on red
    EXPECT_EQ(h.ctx->config, SetupDefaults());
    EXPECT_EQ(h.ctx->configFile, "BALLOTIX.CFG");  // the name stays
    EXPECT_FALSE(h.dir.Exists("BALLOTIX.CFG"));    // and nothing is written
    EXPECT_EQ(h.Screen().cells, before.cells);
}

}  // namespace
}  // namespace ballotix
