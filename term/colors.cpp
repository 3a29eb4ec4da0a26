// Colour keywords and the colour-code texts: ANSI sequences that reach the caller (and the
// local emulation) only while the caller has ANSI on.
#include "term/colors.h"

#include <array>
#include <string_view>

#include "base/text_helpers.h"
#include "term/output.h"

namespace ballotix {

namespace {

struct ColorEntry {
    std::string_view keyword;
    std::string_view parameters;  // between ESC "[" and "m"
};

// Parameters with a leading 0 reset all attributes first; the others add to what is already set.
// After LRED, MAGENTA ("35") therefore stays bright, while BLUE ("0;34") does not. Keywords must
// be upper case to be found, and the size must match the entries: a spare empty one would match an
// empty keyword.
constexpr std::array<ColorEntry, 19> kColorTable = {{
    {"RED", "0;0;31"},  {"LRED", "0;1;31"},    {"BMAGENTA", "5;35"}, {"BACKYELLOW", "0;43;31"},
    {"LWHITE", "1;37"}, {"WHITE", "0;37;40"},  {"GREY", "30"},       {"BLUE", "0;34"},
    {"MAGENTA", "35"},  {"LMAGENTA", "1;35"},  {"LCYAN", "1;36"},    {"LBLUE", "1;34"},
    {"LGREEN", "1;32"}, {"GREEN", "0;32"},     {"LYELLOW", "1;33"},  {"YELLOW", "0;33"},
    {"CYAN", "0;36"},   {"BACKBLACK", "0;40"}, {"BACKBLUE", "0;44"},
}};

std::string Sequence(std::string_view parameters) {
    std::string text = "\x1b[";
    text += parameters;
    text += 'm';
    return text;
}

// Checks AnsiEnabled when the text is built, so a text kept across a change of the setting is not
// updated.
std::string CodeText(const Terminal& t, std::string_view parameters) {
    return t.AnsiEnabled ? Sequence(parameters) : std::string();
}

}  // namespace

// These functions repeat parameters from kColorTable, so a colour changed here must be changed
// there too.
std::string CodeRed(const Terminal& t) {
    return CodeText(t, "0;0;31");
}
std::string CodeLRed(const Terminal& t) {
    return CodeText(t, "0;1;31");
}
std::string CodeLWhite(const Terminal& t) {
    return CodeText(t, "1;37");
}
std::string CodeWhite(const Terminal& t) {
    return CodeText(t, "0;37;40");
}
std::string CodeLMagenta(const Terminal& t) {
    return CodeText(t, "1;35");
}
std::string CodeLCyan(const Terminal& t) {
    return CodeText(t, "1;36");
}
std::string CodeLBlue(const Terminal& t) {
    return CodeText(t, "1;34");
}
std::string CodeLGreen(const Terminal& t) {
    return CodeText(t, "1;32");
}
std::string CodeLYellow(const Terminal& t) {
    return CodeText(t, "1;33");
}
std::string CodeBackBlack(const Terminal& t) {
    return CodeText(t, "0;40");
}
// Bright on blue, unlike the BACKBLUE keyword: the input field's bar.
std::string CodeFieldBlue(const Terminal& t) {
    // No reset here: the foreground colour carries over, and the blue background lasts until a
    // code with 0 or 40, so "1;37" alone leaves it.
    return CodeText(t, "1;44");
}

void SetColor(Terminal& t, int16_t channel, std::string_view keyword) {
    // Sequence does not look at the ANSI setting, so it is tested here.
    if (!t.AnsiEnabled) return;
    const std::string upper = UpperCase(keyword);
    for (const ColorEntry& entry : kColorTable) {
        if (entry.keyword == upper) {
            // For example, "lwhite" becomes LWHITE and sends ESC [1;37m.
            SendText(t, channel, Sequence(entry.parameters));
            return;
        }
    }
}

}  // namespace ballotix
