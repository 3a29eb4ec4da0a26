#pragma once
// How the local terminal shows the PC character set when its locale is not UTF-8: one column
// per cell, never a byte of 128 or above (such a terminal would show garbage or act on it).
// Line and corner characters use the terminal's DEC line-drawing set where it has one; the
// rest of the page gets plain letters that look alike.
#include <cstdint>
#include <string>
#include <string_view>

namespace ballotix {

enum class GlyphSet { kUtf8, kLineDrawing, kAscii };

// Which set a terminal gets: UTF-8 in a UTF-8 locale; otherwise the line-drawing set unless
// the terminal type says it is a dumb one (or is not known at all).
GlyphSet GlyphSetFor(bool utf8Locale, std::string_view terminalType);

// The letter that draws ch in the DEC line-drawing set, or 0 when that set has no fitting one.
char LineDrawingLetter(uint8_t ch);
// A printable ASCII character that stands for ch.
char AsciiStandIn(uint8_t ch);

// Appends cells' characters in one set, switching the terminal between its line-drawing and
// its ordinary set as needed. Finish switches back, so every frame ends in the ordinary set.
struct GlyphWriter {
    GlyphSet set = GlyphSet::kUtf8;
    bool lineDrawingOn = false;
};
void AppendGlyph(std::string& out, GlyphWriter& w, uint8_t ch);
void FinishGlyphs(std::string& out, GlyphWriter& w);

}  // namespace ballotix
