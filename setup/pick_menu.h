#pragma once
// A pick-list menu in a framed window: a title, a subtitle and numbered items. Up and Down
// move the bar (wrapping), Home and End go to the first and last item, an item's first letter
// goes to the next item starting with it, Enter chooses; Esc leaves; a mouse click on an item
// chooses it.
#include <string>
#include <string_view>
#include <vector>

#include "setup/text_window.h"

namespace ballotix {

constexpr int kMenuEscape = 0;  // what PickMenu gives for Esc; items count from 1

struct MenuLayout {
    int left = 1, top = 1, right = 1, bottom = 1;
    int firstItemRow = 1;  // item n is on row firstItemRow + n - 1
    int textColumn = 1;
};
MenuLayout LayoutMenu(std::string_view title, std::string_view subtitle,
                      const std::vector<std::string>& items);

// The menu with item `start` highlighted; the window is closed again before it returns.
int PickMenu(TextUi& ui, std::string_view title, std::string_view subtitle,
             const std::vector<std::string>& items, int start);

}  // namespace ballotix
