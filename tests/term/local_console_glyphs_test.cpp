// The characters a terminal without UTF-8 gets for the PC character set: one printable ASCII
// column each, lines from the DEC line-drawing set, and the two tables agreeing on shapes.
#include "term/local_console_glyphs.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace ballotix {
namespace {

TEST(LocalConsoleGlyphs, EveryByteHasAPrintableAsciiStandIn) {
    for (int ch = 0; ch < 256; ++ch) {
        const char standIn = AsciiStandIn(static_cast<uint8_t>(ch));
        EXPECT_GE(standIn, 32) << ch;
        EXPECT_LE(standIn, 126) << ch;
        if (ch >= 32 && ch < 127) {
            EXPECT_EQ(standIn, static_cast<char>(ch));
        }
    }
}

TEST(LocalConsoleGlyphs, LineDrawingLettersLieInTheSetsRange) {
    for (int ch = 0; ch < 256; ++ch) {
        const char letter = LineDrawingLetter(static_cast<uint8_t>(ch));
        if (letter != 0) {
            EXPECT_GE(letter, '`') << ch;
            EXPECT_LE(letter, '~') << ch;
        }
    }
    // Every line, corner, tee and crossing of the page, and the shades, are drawn as lines.
    for (int ch = 0xB0; ch <= 0xDA; ++ch) {
        EXPECT_NE(LineDrawingLetter(static_cast<uint8_t>(ch)), 0) << ch;
    }
    EXPECT_EQ(LineDrawingLetter('q'), 0);
    EXPECT_EQ(LineDrawingLetter(0xDB), 0);  // the full block has no line-drawing letter
}

// The ASCII stand-in a line-drawing letter's shape calls for.
std::string AsciiShapesOf(char letter) {
    switch (letter) {
        case 'q':
            return "-=";
        case 'x':
            return "|";
        case 'l':
        case 'k':
        case 'm':
        case 'j':
        case 't':
        case 'u':
        case 'v':
        case 'w':
        case 'n':
            return "+";
        default:
            return "";
    }
}

TEST(LocalConsoleGlyphs, BothTablesAgreeOnEveryLineCharacter) {
    for (int ch = 0xB3; ch <= 0xDA; ++ch) {
        const std::string shapes = AsciiShapesOf(LineDrawingLetter(static_cast<uint8_t>(ch)));
        ASSERT_FALSE(shapes.empty()) << ch;
        EXPECT_NE(shapes.find(AsciiStandIn(static_cast<uint8_t>(ch))), std::string::npos)
            << "byte " << ch << " drawn as " << LineDrawingLetter(static_cast<uint8_t>(ch))
            << " but as " << AsciiStandIn(static_cast<uint8_t>(ch)) << " in ASCII";
    }
}

struct GlyphCase {
    const char* name;
    uint8_t ch;
    char letter;   // in the line-drawing set, 0 for none
    char standIn;  // in ASCII
};
// Printed as its name, so that the tests are named the same on every build.
void PrintTo(const GlyphCase& c, std::ostream* os) {
    *os << c.name;
}

class Glyphs : public ::testing::TestWithParam<GlyphCase> {};

TEST_P(Glyphs, LookLikeThePcCharacter) {
    EXPECT_EQ(LineDrawingLetter(GetParam().ch), GetParam().letter);
    EXPECT_EQ(AsciiStandIn(GetParam().ch), GetParam().standIn);
}

INSTANTIATE_TEST_SUITE_P(
    LocalConsole, Glyphs,
    ::testing::Values(GlyphCase{"DoubleTopLeft", 0xC9, 'l', '+'},
                      GlyphCase{"DoubleHorizontal", 0xCD, 'q', '='},
                      GlyphCase{"SingleHorizontal", 0xC4, 'q', '-'},
                      GlyphCase{"DoubleBottomRight", 0xBC, 'j', '+'},
                      GlyphCase{"SingleSideDoubleTopRight", 0xB8, 'k', '+'},
                      GlyphCase{"MediumShade", 0xB1, 'a', ':'},
                      GlyphCase{"FullBlock", 0xDB, 0, '#'},
                      GlyphCase{"UpperHalfBlock", 0xDF, 0, '-'}, GlyphCase{"UpArrow", 0x18, 0, '^'},
                      GlyphCase{"DownArrow", 0x19, 0, 'v'}, GlyphCase{"CedillaC", 0x80, 0, 'C'},
                      GlyphCase{"EAcute", 0x82, 0, 'e'}, GlyphCase{"Pound", 0x9C, '}', 'L'},
                      GlyphCase{"Half", 0xAB, 0, '%'}, GlyphCase{"Beta", 0xE1, 0, 'B'},
                      GlyphCase{"PlusMinus", 0xF1, 'g', '+'}, GlyphCase{"Degree", 0xF8, 'f', 'o'},
                      GlyphCase{"Square", 0xFE, 0, '*'}, GlyphCase{"NoBreakSpace", 0xFF, 0, ' '},
                      GlyphCase{"FormFeed", 0x0C, 0, '*'}, GlyphCase{"House", 0x7F, 0, '^'},
                      GlyphCase{"Nul", 0x00, 0, ' '}),
    [](const auto& info) { return std::string(info.param.name); });

struct SetCase {
    const char* name;
    bool utf8;
    const char* term;
    GlyphSet set;
};
// Printed as its name, so that the tests are named the same on every build.
void PrintTo(const SetCase& c, std::ostream* os) {
    *os << c.name;
}

class GlyphSets : public ::testing::TestWithParam<SetCase> {};

TEST_P(GlyphSets, FollowTheLocaleAndTheTerminalType) {
    EXPECT_EQ(GlyphSetFor(GetParam().utf8, GetParam().term), GetParam().set);
}

INSTANTIATE_TEST_SUITE_P(
    LocalConsole, GlyphSets,
    ::testing::Values(SetCase{"Utf8Xterm", true, "xterm", GlyphSet::kUtf8},
                      SetCase{"Utf8Dumb", true, "dumb", GlyphSet::kUtf8},
                      SetCase{"PlainXterm", false, "xterm-256color", GlyphSet::kLineDrawing},
                      SetCase{"PlainLinuxConsole", false, "linux", GlyphSet::kLineDrawing},
                      SetCase{"PlainTmux", false, "tmux-256color", GlyphSet::kLineDrawing},
                      SetCase{"PlainDumb", false, "dumb", GlyphSet::kAscii},
                      SetCase{"PlainUnknown", false, "unknown", GlyphSet::kAscii},
                      SetCase{"PlainNoType", false, "", GlyphSet::kAscii}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ballotix
