#include "bulletin/bulletin_lines.h"

#include <string_view>

#include "base/text_helpers.h"
#include "bulletin/bulletin_bar.h"
#include "bulletin/console_colors.h"

namespace ballotix {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kTitle = "                   Ballotix 3.50 Statistics by Booth";
// The bracketed scale is 20 characters wide, like the bar, and starts after 49 columns: 32 for the
// text, 5 for the votes, 9 for the percentage and 3 for the percent sign and blanks.
constexpr std::string_view kColumnTitles =
    "          Booth Choice's         Votes  Percent  [0 - - - 50 - - 100]";

// Right-aligned in width columns; a longer text is written whole.
std::string RightAligned(std::string_view text, size_t width) {
    std::string field;
    // The test comes first because width - text.size() is unsigned and would wrap for a longer
    // text.
    if (text.size() < width) field.assign(width - text.size(), ' ');
    field += text;
    return field;
}

// A text from a booth file as the bulletin shows it: without control characters, so a
// booth file holding escape sequences cannot clear or reprogram the screens of the callers
// who read the bulletin. The booth file keeps its bytes.
std::string Shown(std::string_view stored) {
    return StripControlChars(stored);
}

std::string Line(std::string_view text) {
    std::string line(text);
    line += kLineEnd;
    return line;
}

}  // namespace

std::string AsciiBulletinTitle() {
    return Line("") + Line(kTitle) + Line("");
}

std::string AnsiBulletinTitle() {
    return Line("") + Line(std::string(kBrightMagenta) + std::string(kTitle)) + Line("");
}

std::string AsciiBoothHeader(const BoothSummary& booth, int k, std::string_view leagueLine) {
    return Line("Number of Votes: " + std::to_string(booth.TotalVotes) + "   Booth " +
                std::to_string(k) + " Created by " + Shown(booth.Creator) + " on " +
                Shown(booth.CreatedOn) + ".") +
           (leagueLine.empty() ? "" : Line("   " + Shown(leagueLine))) +
           Line("   The Question: " + Shown(booth.Question)) + Line("") + Line(kColumnTitles);
}

std::string AnsiBoothHeader(const BoothSummary& booth, int k, std::string_view leagueLine) {
    std::string first(kBrightBlue);
    first += "Number of Votes: ";
    first += kBrightRed;
    first += std::to_string(booth.TotalVotes);
    first += kBrightMagenta;
    first += "    Booth " + std::to_string(k);
    first += kBrightBlue;
    first += " Created by ";
    first += kBrightWhite;
    first += Shown(booth.Creator);
    first += kBrightBlue;
    first += " on ";
    first += kBrightWhite;
    first += Shown(booth.CreatedOn) + ".";
    std::string question(kBrightBlue);
    question += "   The Question: ";
    question += kBrightGreen;
    question += Shown(booth.Question);
    const std::string league =
        leagueLine.empty() ? "" : Line("   " + std::string(kBrightCyan) + Shown(leagueLine));
    return Line(first) + league + Line(question) + Line("") +
           Line(std::string(kBrightCyan) + std::string(kColumnTitles));
}

void AppendChoiceLines(const BulletinChoice& choice, int32_t totalVotes, std::string& ascii,
                       std::string& ansi) {
    const std::string text = RightAligned(Shown(choice.Text), 32);
    const std::string votes = RightAligned(std::to_string(choice.Votes), 5);
    const std::string percent = RightAligned(PercentText(choice.Votes, totalVotes), 9);
    const std::string bar = BulletinBar(choice.Votes, totalVotes, "");

    ascii += text;
    ascii += votes;
    ascii += percent;
    ascii += "%  ";
    ascii += bar;
    ascii += kLineEnd;

    ansi += kBrightGreen;
    ansi += text;
    ansi += kBrightRed;
    ansi += votes;
    ansi += kBrightWhite;
    ansi += percent;
    ansi += "%  ";
    ansi += kYellow;
    ansi += BulletinBar(choice.Votes, totalVotes, kBrown);
    ansi += kLineEnd;
}

std::string AsciiChoiceLine(const BulletinChoice& choice, int32_t totalVotes) {
    std::string ascii, ansi;
    AppendChoiceLines(choice, totalVotes, ascii, ansi);
    return ascii;
}

std::string AnsiChoiceLine(const BulletinChoice& choice, int32_t totalVotes) {
    std::string ascii, ansi;
    AppendChoiceLines(choice, totalVotes, ascii, ansi);
    return ansi;
}

std::string BoothFooter() {
    return Line("") + Line("");
}

}  // namespace ballotix
