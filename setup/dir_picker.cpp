/*
 * Lets the user pick one file of the current directory from a framed list. PickFile first gathers
 * and sorts the names that fit the mask, sizes a centred window to them, and then loops: scroll,
 * draw, wait for one key or click. The position of the bar and the first visible name are the
 * loop's whole state, and the scroll is worked out again from the bar on every pass. The names are
 * read once, so files that appear or vanish while the window is open do not change the list.
 */
#include "setup/dir_picker.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>

#include "setup/ui_input.h"

namespace ballotix {

namespace {

constexpr int kMaxVisible = 12;
constexpr int kMinWidth = 14;
constexpr int kMaxWidth = 60;
constexpr int kPickerTop = 6;

bool SameLetter(char a, char b) {
    // toupper is defined only for unsigned char values and EOF, so a char that may be negative is
    // cast first.
    return std::toupper(static_cast<uint8_t>(a)) == std::toupper(static_cast<uint8_t>(b));
}

bool LessIgnoringCase(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::toupper(static_cast<uint8_t>(x)) < std::toupper(static_cast<uint8_t>(y));
    });
}

struct PickerLayout {
    int left, top, right, bottom, visible;
};

PickerLayout LayoutPicker(const std::vector<std::string>& names) {
    size_t widest = kMinWidth;
    for (const std::string& name : names) widest = std::max(widest, name.size());
    // The two extra cells are a blank on either side of the name. On an 80-column screen a longest
    // name of 20 gives width 22, left 29 and right 52, with 28 columns free on both sides.
    const int width = std::min(static_cast<int>(widest), kMaxWidth) + 2;
    const int visible = std::min(static_cast<int>(names.size()), kMaxVisible);
    PickerLayout layout;
    layout.left = (kScreenColumns - (width + 2)) / 2 + 1;
    layout.right = layout.left + width + 1;
    layout.top = kPickerTop;
    layout.bottom = kPickerTop + visible + 1;
    layout.visible = visible;
    return layout;
}

void DrawNames(ScreenModel& s, const PickerLayout& layout, const std::vector<std::string>& names,
               int first, int current) {
    for (int row = 0; row < layout.visible; ++row) {
        const int n = first + row;
        const int y = layout.top + 1 + row;
        const bool on = n == current;
        const uint8_t fg = on ? kBlack : kWhite;
        const uint8_t bg = on ? kCyan : kBlue;
        // The whole row is cleared first, so a shorter name leaves nothing of a longer one behind
        // after scrolling.
        FillBox(s, layout.left + 1, y, layout.right - 1, y, fg, bg, ' ');
        if (n < static_cast<int>(names.size())) {
            const std::string& name = names[static_cast<size_t>(n)];
            WriteAt(s, layout.left + 2, y, fg, bg, std::string_view(name).substr(0, kMaxWidth));
        }
    }
}

}  // namespace

bool MatchesMask(std::string_view name, std::string_view mask) {
    // Iterative match with one back-tracking point for the last "*".
    size_t n = 0, m = 0, starM = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        // The star is tested before the literal comparison, so it stays a wildcard even where the
        // name itself holds a star. It starts out matching nothing.
        if (m < mask.size() && mask[m] == '*') {
            starM = m++;
            starN = n;
        } else if (m < mask.size() && (mask[m] == '?' || SameLetter(mask[m], name[n]))) {
            ++m;
            ++n;
        } else if (starM != std::string_view::npos) {
            // The last star takes one more character and the rest of the mask is tried again. For
            // A.B.CFG against *.CFG the first dot matches but B fails against C, so the star grows
            // to A. and then to A.B, after which .CFG matches.
            m = starM + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == '*') ++m;
    return m == mask.size();
}

bool ListMatchingFiles(std::string_view mask, std::vector<std::string>& names) {
    names.clear();
    DIR* dir = opendir(".");
    if (dir == nullptr) return false;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (!MatchesMask(name, mask)) continue;
        struct stat st {};
        // stat follows symbolic links, so a link to an ordinary file is listed, while directories,
        // including . and .., are left out. The bare name is enough because the directory read is
        // the current one.
        if (stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode)) names.push_back(name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end(), LessIgnoringCase);
    return true;
}

int PickFile(TextUi& ui, std::string_view mask, std::string& chosen) {
    std::vector<std::string> names;
    if (!ListMatchingFiles(mask, names) || names.empty()) return kPickNoFiles;

    ScreenModel& s = ui.term.screen;
    const PickerLayout layout = LayoutPicker(names);
    const int count = static_cast<int>(names.size());
    OpenWindow(ui, layout.left, layout.top, layout.right, layout.bottom, kWhite, kBlue,
               FrameStyle::kSingle);
    WriteCentered(s, layout.top, kYellow, kBlue, " " + std::string(mask) + " ");

    int current = 0, first = 0;
    int code = -1;
    while (code < 0) {
        // Scrolls just far enough to keep the bar in view. With 12 rows and first 0, moving to
        // name 15 gives first 4; going back up to name 2 gives first 2.
        first = std::clamp(first, std::max(0, current - layout.visible + 1), current);
        DrawNames(s, layout, names, first, current);
        const InputEvent event = WaitInput(ui);
        if (event.kind == InputKind::kClick) {
            const int n = first + event.click.y - layout.top - 1;
            if (event.click.y > layout.top && event.click.y < layout.bottom &&
                event.click.x > layout.left && event.click.x < layout.right && n < count) {
                current = n;
                code = kPickChosen;
            }
            continue;
        }
        switch (event.key) {
            case kKeyUp:
                current = current == 0 ? count - 1 : current - 1;
                break;
            case kKeyDown:
                current = current == count - 1 ? 0 : current + 1;
                break;
            case kKeyPgUp:
                current = std::max(0, current - layout.visible);
                break;
            case kKeyPgDn:
                current = std::min(count - 1, current + layout.visible);
                break;
            case kKeyHome:
                current = 0;
                break;
            case kKeyEnd:
                current = count - 1;
                break;
            case kKeyEnter:
                code = kPickChosen;
                break;
            case kKeyEsc:
                code = kPickCancelled;
                break;
            default:
                if (IsPrintableKey(event.key)) {
                    // The search starts after the bar and wraps around, so pressing a letter again
                    // steps through the names that begin with it. The last step comes back to the
                    // bar itself.
                    for (int step = 1; step <= count; ++step) {
                        const int n = (current + step) % count;
                        const std::string& name = names[static_cast<size_t>(n)];
                        if (SameLetter(name[0], static_cast<char>(event.key))) {
                            current = n;
                            break;
                        }
                    }
                }
                break;
        }
    }
    CloseWindow(ui);
    // chosen is written only here; after Esc or an empty list the caller's string is unchanged.
    if (code == kPickChosen) chosen = names[static_cast<size_t>(current)];
    return code;
}

}  // namespace ballotix
