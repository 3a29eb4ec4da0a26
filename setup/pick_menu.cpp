/*
 * Runs a menu in a framed window and gives back the number of the item picked, counted from 1, or
 * kMenuEscape. LayoutMenu works out the geometry from the texts alone, and both the drawing and
 * the mouse hit test use that one layout, so an item is clicked exactly where it is drawn.
 * PickMenu then loops: draw the items, wait for one event, move the bar or finish.
 */
#include "setup/pick_menu.h"

#include <algorithm>
#include <cctype>

#include "setup/ui_input.h"

namespace ballotix {

namespace {

constexpr int kMenuTop = 7;
constexpr int kSideMargin = 3;  // blanks between the frame and the item texts

void DrawItems(ScreenModel& s, const MenuLayout& layout, const std::vector<std::string>& items,
               int current) {
    for (size_t i = 0; i < items.size(); ++i) {
        const int row = layout.firstItemRow + static_cast<int>(i);
        const bool on = static_cast<int>(i) + 1 == current;
        const uint8_t fg = on ? kBlack : kWhite;
        const uint8_t bg = on ? kCyan : kBlue;
        FillBox(s, layout.left + 1, row, layout.right - 1, row, fg, bg, ' ');
        WriteAt(s, layout.textColumn, row, fg, bg, items[i]);
    }
}

// The search starts one past the bar and wraps, trying the current item last, so repeating a
// letter cycles through its matches. With 7 items and the bar on 3, step 1 gives (2 + 1) % 7 + 1 =
// 4 and step 7 comes back to 3.
int NextWithLetter(const std::vector<std::string>& items, int current, uint8_t letter) {
    const int count = static_cast<int>(items.size());
    const int wanted = std::toupper(letter);
    for (int step = 1; step <= count; ++step) {
        const int n = (current - 1 + step) % count + 1;
        const std::string& text = items[static_cast<size_t>(n - 1)];
        if (!text.empty() && std::toupper(static_cast<uint8_t>(text[0])) == wanted) return n;
    }
    return current;
}

}  // namespace

MenuLayout LayoutMenu(std::string_view title, std::string_view subtitle,
                      const std::vector<std::string>& items) {
    // The title counts two more because PickMenu puts a blank on each side of it.
    size_t widest = std::max(title.size() + 2, subtitle.size());
    for (const std::string& item : items) widest = std::max(widest, item.size());
    // The cap leaves two columns for the frame. On an 80-column screen a widest text of 33 gives
    // inside 39, left 20, right 60 and the texts at column 24.
    const int inside = std::min(static_cast<int>(widest) + 2 * kSideMargin, kScreenColumns - 2);
    MenuLayout layout;
    layout.left = (kScreenColumns - (inside + 2)) / 2 + 1;
    layout.right = layout.left + inside + 1;
    layout.top = kMenuTop;
    layout.firstItemRow = kMenuTop + 3;
    layout.bottom = std::min(layout.firstItemRow + static_cast<int>(items.size()), kScreenRows - 1);
    layout.textColumn = layout.left + 1 + kSideMargin;
    return layout;
}

int PickMenu(TextUi& ui, std::string_view title, std::string_view subtitle,
             const std::vector<std::string>& items, int start) {
    // An empty list opens no window, and std::clamp below needs count to be at least 1.
    if (items.empty()) return kMenuEscape;
    ScreenModel& s = ui.term.screen;
    const MenuLayout layout = LayoutMenu(title, subtitle, items);
    const int count = static_cast<int>(items.size());
    OpenWindow(ui, layout.left, layout.top, layout.right, layout.bottom, kWhite, kBlue,
               FrameStyle::kDouble);
    const std::string framedTitle = " " + std::string(title) + " ";
    WriteCentered(s, layout.top, kYellow, kBlue, framedTitle);
    WriteCentered(s, layout.top + 1, kLightCyan, kBlue, subtitle);

    int current = std::clamp(start, 1, count);
    // Minus one means undecided; 0 would not do, as it is kMenuEscape and has to end the loop.
    int chosen = -1;
    while (chosen < 0) {
        DrawItems(s, layout, items, current);
        const InputEvent event = WaitInput(ui);
        if (event.kind == InputKind::kClick) {
            const int n = event.click.y - layout.firstItemRow + 1;
            if (n >= 1 && n <= count && event.click.x > layout.left &&
                event.click.x < layout.right) {
                current = n;
                chosen = n;
            }
            continue;
        }
        switch (event.key) {
            case kKeyUp:
                current = current == 1 ? count : current - 1;
                break;
            case kKeyDown:
                current = current == count ? 1 : current + 1;
                break;
            case kKeyHome:
            case kKeyPgUp:
                current = 1;
                break;
            case kKeyEnd:
            case kKeyPgDn:
                current = count;
                break;
            case kKeyEnter:
                chosen = current;
                break;
            case kKeyEsc:
                chosen = kMenuEscape;
                break;
            default:
                if (IsPrintableKey(event.key)) {
                    current = NextWithLetter(items, current, static_cast<uint8_t>(event.key));
                }
                break;
        }
    }
    // The loop ends without drawing again, so a clicked item gets the bar here.
    if (chosen != kMenuEscape) DrawItems(s, layout, items, chosen);
    CloseWindow(ui);
    return chosen;
}

}  // namespace ballotix
