// The renderer of the local console: what changed in the screen model, drawn in one write
// with ANSI colours, cursor moves and the character set the terminal takes.
#include "term/local_console_render.h"

#include <algorithm>
#include <string>

#include "term/local_console.h"
#include "term/local_console_state.h"

namespace ballotix {

namespace {

constexpr int kMaxBellsPerFrame = 3;
constexpr int kMaxBridge = 4;  // unchanged cells redrawn rather than moved over

// ANSI colour numbers of the PC colours 0..7.
constexpr int kPcToAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

void AppendSgr(std::string& out, uint8_t attr) {
    const int fg = kPcToAnsi[attr & 7];
    const int bg = kPcToAnsi[(attr >> 4) & 7];
    out += "\x1b[0;";
    out += std::to_string(((attr & 0x08) ? 90 : 30) + fg);
    out += ';';
    out += std::to_string(40 + bg);
    if (attr & 0x80) out += ";5";
    out += 'm';
}

void AppendMove(std::string& out, int x, int y) {
    out += "\x1b[";
    out += std::to_string(y);
    out += ';';
    out += std::to_string(x);
    out += 'H';
}

}  // namespace

void RenderScreen(LocalConsole& c, const ScreenModel& screen, int bellCount) {
    if (c.fd < 0) return;
    std::string& out = c.outBuffer;
    out.clear();
    const int width = ScreenWidth(screen);
    const bool full = !c.drawnValid || ScreenWidth(c.drawn) != width;
    if (full) out += "\x1b[0m\x1b[2J";

    int penAttr = -1;  // unknown at the start of every frame
    int termX = -1, termY = -1;
    // The utf8 flag decides, so that a console set up by hand draws as it says.
    GlyphWriter glyphs{c.utf8 ? GlyphSet::kUtf8 : c.glyphs, false};
    auto drawCell = [&](int x, int y) {
        const ScreenCell& cell = CellAt(screen, x, y);
        if (cell.attr != penAttr) {
            AppendSgr(out, cell.attr);
            penAttr = cell.attr;
        }
        AppendGlyph(out, glyphs, cell.ch);
        // After the last column the terminal may hold a pending wrap: move explicitly.
        termX = x < width ? x + 1 : -1;
        termY = y;
    };
    for (int y = 1; y <= kScreenRows; ++y) {
        for (int x = 1; x <= width; ++x) {
            if (!full && CellAt(screen, x, y) == CellAt(c.drawn, x, y)) continue;
            if (y == termY && termX > 0 && x > termX && x - termX <= kMaxBridge) {
                // A short run of unchanged cells is cheaper to draw again than to jump over.
                for (int gap = termX; gap < x; ++gap) drawCell(gap, y);
            } else if (x != termX || y != termY) {
                AppendMove(out, x, y);
            }
            drawCell(x, y);
        }
    }

    FinishGlyphs(out, glyphs);
    const bool drewCells = !out.empty();
    const int cx = std::clamp(screen.cursorX, 1, width);
    const int cy = std::clamp(screen.cursorY, 1, kScreenRows);
    const bool moved = full || cx != c.drawn.cursorX || cy != c.drawn.cursorY;
    if ((moved || drewCells) && (cx != termX || cy != termY)) AppendMove(out, cx, cy);
    if (full || screen.cursorVisible != c.drawn.cursorVisible) {
        out += screen.cursorVisible ? "\x1b[?25h" : "\x1b[?25l";
    }

    if (c.drawnBells >= 0 && bellCount > c.drawnBells) {
        out.append(std::min(bellCount - c.drawnBells, kMaxBellsPerFrame), '\a');
    }
    c.drawnBells = bellCount;

    c.drawn = screen;
    c.drawn.cursorX = cx;
    c.drawn.cursorY = cy;
    c.drawnValid = true;
    if (gConsoleRestore.fd == c.fd) gConsoleRestore.textArg = RowAfterContent(c.drawn);
    if (!out.empty() && !WriteAll(c.fd, out)) DropConsole(c);
}

void RedrawLocalConsole(LocalConsole& c) {
    c.drawnValid = false;
}

void ShowLocalNotice(LocalConsole& c, const std::vector<std::string>& lines) {
    if (c.fd < 0 || !c.rawMode) return;
    std::string out = "\x1b(B\x1b[0m\x1b[2J";
    for (size_t i = 0; i < lines.size(); ++i) {
        AppendMove(out, 1, static_cast<int>(i) + 1);
        GlyphWriter glyphs{c.utf8 ? GlyphSet::kUtf8 : c.glyphs, false};
        for (char ch : lines[i]) AppendGlyph(out, glyphs, static_cast<uint8_t>(ch));
        FinishGlyphs(out, glyphs);
    }
    c.drawnValid = false;
    if (!WriteAll(c.fd, out)) DropConsole(c);
}

void SetCursorVisible(ScreenModel& screen, CursorVisibility visibility) {
    screen.cursorVisible = visibility == CursorVisibility::kShown;
}

}  // namespace ballotix
