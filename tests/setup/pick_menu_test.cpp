// The pick-list menu: keys and clicks to the chosen item, the bar where the keys put it.
#include <gtest/gtest.h>

#include <ostream>

#include <vector>

#include "setup/pick_menu.h"
#include "setup/setup_context.h"
#include "setup/setup_screens.h"
#include "tests/setup/setup_test_util.h"

namespace ballotix {
namespace {

using test::SetupHarness;

// The keys are pressed in order with the bar starting on item 1. The expected result is what
// PickMenu returns: an item number counted from 1, or kMenuEscape.
struct MenuCase {
    const char* name;
    std::vector<uint16_t> keys;
    int chosen;
};
// Printed as its name, so that the tests are named the same on every build.
void PrintTo(const MenuCase& c, std::ostream* os) {
    *os << c.name;
}

class MenuKeys : public ::testing::TestWithParam<MenuCase> {};

TEST_P(MenuKeys, ChooseTheItem) {
    SetupHarness h;
    // The whole script is queued before the menu opens, and the harness hands over one key at each
    // wait. A menu that still waits after the last key is halted, and chosen keeps its -1.
    for (uint16_t key : GetParam().keys) h.Keys({key});
    int chosen = -1;
    h.Call([&] { chosen = PickMenu(h.ctx->ui, kMenuTitle, kMenuSubtitle, SetupMenuItems(), 1); });
    EXPECT_EQ(chosen, GetParam().chosen);
}

// A letter moves the bar and Enter does the choosing, so the letter cases end in Enter. Items 5
// and 7 start with E: from item 1 the first E lands on 5, the second on 7, and the third wraps
// back to 5. Z matches nothing and leaves the bar on item 2, where Down put it.
INSTANTIATE_TEST_SUITE_P(
    Menu, MenuKeys,
    ::testing::Values(MenuCase{"Enter", {kKeyEnter}, 1},
                      MenuCase{"DownEnter", {kKeyDown, kKeyEnter}, 2},
                      MenuCase{"UpWrapsToLast", {kKeyUp, kKeyEnter}, 7},
                      MenuCase{"DownWrapsToFirst", {kKeyEnd, kKeyDown, kKeyEnter}, 1},
                      MenuCase{"End", {kKeyEnd, kKeyEnter}, 7},
                      MenuCase{"Home", {kKeyDown, kKeyDown, kKeyHome, kKeyEnter}, 1},
                      MenuCase{"FirstLetter", {'T', kKeyEnter}, 6},
                      MenuCase{"LetterAnyCase", {'d', kKeyEnter}, 4},
                      MenuCase{"LetterAgainGoesToTheNext", {'E', 'E', kKeyEnter}, 7},
                      MenuCase{"LetterWrapsAround", {'E', 'E', 'E', kKeyEnter}, 5},
                      MenuCase{"LetterOfNoItem", {kKeyDown, 'Z', kKeyEnter}, 2},
                      MenuCase{"Esc", {kKeyDown, kKeyEsc}, kMenuEscape}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PickMenu, CtrlLDrawsTheScreenAnewAndIsNoKey) {
    SetupHarness h;
    // 12 is the character code of Ctrl-L. Three keys mean three waits, which the size check below
    // relies on.
    h.Keys({kKeyDown, 12, kKeyEnter});
    std::vector<bool> drawnValid;
    // The hook runs before the key of its wait is served, so entry n shows the flag as the
    // handling of key n-1 left it. Setting it to true afterwards means that a later false can come
    // from nothing but the key in between.
    h.onWait = [&](size_t) {
        drawnValid.push_back(h.ctx->ui.term.console.drawnValid);
        h.ctx->ui.term.console.drawnValid = true;  // as after a drawing
    };
    int chosen = -1;
    h.Call([&] { chosen = PickMenu(h.ctx->ui, kMenuTitle, kMenuSubtitle, SetupMenuItems(), 1); });
    EXPECT_EQ(chosen, 2);  // Ctrl-L neither chose nor moved
    ASSERT_EQ(drawnValid.size(), 3u);
    EXPECT_TRUE(drawnValid[1]);   // Down: only what changed
    EXPECT_FALSE(drawnValid[2]);  // Ctrl-L: everything
}

TEST(PickMenu, ShowsTitleSubtitleItemsAndTheBar) {
    SetupHarness h;
    h.Keys({kKeyDown, kKeyEsc});
    // A copy, taken before the menu opens, to compare with once it has closed.
    const ScreenModel before = h.Screen();
    const std::vector<std::string> items = SetupMenuItems();
    h.Call([&] { PickMenu(h.ctx->ui, kMenuTitle, kMenuSubtitle, items, 1); });
    ASSERT_EQ(h.waits.size(), 2u);
    // Laid out from the same arguments as the menu itself, so the checks follow the menu if its
    // texts or size change.
    const MenuLayout layout = LayoutMenu(kMenuTitle, kMenuSubtitle, items);
    const ScreenModel& first = h.waits[0];
    EXPECT_NE(RowText(first, layout.top).find(" Ballotix Setup Utility v1.1 "), std::string::npos);
    EXPECT_NE(RowText(first, layout.top + 1).find("for use with Ballotix v3.20 or higher"),
              std::string::npos);
    for (size_t i = 0; i < items.size(); ++i) {
        const int row = layout.firstItemRow + static_cast<int>(i);
        EXPECT_EQ(test::Cells(first, layout.textColumn, row, static_cast<int>(items[i].size())),
                  items[i]);
    }
    // The bar on item 1 at first, on item 2 after Down.
    const uint8_t bar = CellAt(first, layout.textColumn, layout.firstItemRow).attr;
    // The bar is told by its colour differing from the next item's, so the test does not depend on
    // which colours the menu uses.
    EXPECT_NE(bar, CellAt(first, layout.textColumn, layout.firstItemRow + 1).attr);
    EXPECT_EQ(CellAt(h.waits[1], layout.textColumn, layout.firstItemRow + 1).attr, bar);
    EXPECT_NE(CellAt(h.waits[1], layout.textColumn, layout.firstItemRow).attr, bar);
    // Closed again: the screen is as before.
    EXPECT_EQ(h.Screen().cells, before.cells);
}

TEST(PickMenu, AClickOnAnItemChoosesIt) {
    SetupHarness h;
    const std::vector<std::string> items = SetupMenuItems();
    const MenuLayout layout = LayoutMenu(kMenuTitle, kMenuSubtitle, items);
    h.Click(1, 1);  // outside the menu: nothing
    // Three rows below the first item is the fourth, hence 4. Had the earlier click chosen
    // something or closed the menu, this one would not have been served.
    h.Click(layout.textColumn + 2, layout.firstItemRow + 3);
    int chosen = -1;
    h.Call([&] { chosen = PickMenu(h.ctx->ui, kMenuTitle, kMenuSubtitle, items, 1); });
    EXPECT_EQ(chosen, 4);
}

}  // namespace
}  // namespace ballotix
