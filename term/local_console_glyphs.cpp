#include "term/local_console_glyphs.h"

#include "base/cp437.h"

namespace ballotix {

namespace {

constexpr char kSelectLineDrawing[] = "\x1b(0";
constexpr char kSelectAscii[] = "\x1b(B";

// Stand-ins for the screen symbols of bytes 0 to 31 and for bytes 128 to 255, by the shape of
// the glyph: accented letters lose their accents, lines become "-", "=", "|" and "+".
constexpr char kLowStandIns[] = " oo******oo*****><|!PS-|^v><L-^v";
constexpr char kHighStandIns[] =
    "CueaaaaceeeiiiAA"   // 80
    "EaAooouuyOUcLYPf"   // 90
    "aiounNao?--%%!<>"   // A0
    ".:#|++++++|+++++"   // B0
    "++++-++++++++=++"   // C0
    "+++++++++++#_||-"   // D0
    "aBGpSsutFOOd8fen"   // E0
    "=+><||/~o..vn2* ";  // F0
static_assert(sizeof kLowStandIns == 32 + 1);
static_assert(sizeof kHighStandIns == 128 + 1);

constexpr char kDelStandIn = '^';  // the house symbol of 127

}  // namespace

GlyphSet GlyphSetFor(bool utf8Locale, std::string_view terminalType) {
    if (utf8Locale) return GlyphSet::kUtf8;
    if (terminalType.empty() || terminalType == "dumb" || terminalType == "unknown") {
        return GlyphSet::kAscii;
    }
    return GlyphSet::kLineDrawing;
}

char LineDrawingLetter(uint8_t ch) {
    switch (ch) {
        case 0xB0:  // the three shades: the checkerboard
        case 0xB1:
        case 0xB2:
            return 'a';
        case 0xB3:  // vertical lines
        case 0xBA:
            return 'x';
        case 0xC4:  // horizontal lines
        case 0xCD:
            return 'q';
        case 0xDA:  // corners, single and double alike
        case 0xC9:
        case 0xD5:
        case 0xD6:
            return 'l';
        case 0xBF:
        case 0xBB:
        case 0xB8:
        case 0xB7:
            return 'k';
        case 0xC0:
        case 0xC8:
        case 0xD4:
        case 0xD3:
        case 0x1C:  // the right angle
            return 'm';
        case 0xD9:
        case 0xBC:
        case 0xBE:
        case 0xBD:
            return 'j';
        case 0xC3:  // tees
        case 0xC6:
        case 0xC7:
        case 0xCC:
            return 't';
        case 0xB4:
        case 0xB5:
        case 0xB6:
        case 0xB9:
            return 'u';
        case 0xC1:
        case 0xCF:
        case 0xD0:
        case 0xCA:
            return 'v';
        case 0xC2:
        case 0xD1:
        case 0xD2:
        case 0xCB:
            return 'w';
        case 0xC5:  // crossings
        case 0xD8:
        case 0xD7:
        case 0xCE:
            return 'n';
        case 0x04:  // the diamond
            return '`';
        case 0xF8:  // degree
            return 'f';
        case 0xF1:  // plus or minus
            return 'g';
        case 0xF3:  // less or equal, greater or equal
            return 'y';
        case 0xF2:
            return 'z';
        case 0xE3:  // pi
            return '{';
        case 0x9C:  // pound sign
            return '}';
        case 0xF9:  // centred dots
        case 0xFA:
            return '~';
        default:
            return 0;
    }
}

char AsciiStandIn(uint8_t ch) {
    if (ch < 32) return kLowStandIns[ch];
    if (ch == 127) return kDelStandIn;
    if (ch > 127) return kHighStandIns[ch - 128];
    return static_cast<char>(ch);
}

void AppendGlyph(std::string& out, GlyphWriter& w, uint8_t ch) {
    switch (w.set) {
        case GlyphSet::kUtf8:
            AppendCp437AsUtf8(out, ch);
            return;
        case GlyphSet::kLineDrawing:
            if (const char letter = LineDrawingLetter(ch)) {
                if (!w.lineDrawingOn) out += kSelectLineDrawing;
                w.lineDrawingOn = true;
                out += letter;
                return;
            }
            FinishGlyphs(out, w);
            out += AsciiStandIn(ch);
            return;
        case GlyphSet::kAscii:
            out += AsciiStandIn(ch);
            return;
    }
}

void FinishGlyphs(std::string& out, GlyphWriter& w) {
    if (w.lineDrawingOn) out += kSelectAscii;
    w.lineDrawingOn = false;
}

}  // namespace ballotix
