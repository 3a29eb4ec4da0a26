#include <array>
#include <string>
#include <string_view>

#include "door/info_screen.h"
#include "door/session/door_context.h"
#include "term/colors.h"
#include "term/output.h"

namespace ballotix {

namespace {

constexpr int kBannerWidth = 78;
constexpr size_t kFrameInside = 44;

// A line of the banner frame: the text centred between the two bars.
std::string FramedLine(std::string_view text) {
    const size_t left = (kFrameInside - text.size()) / 2;
    std::string line(1, '|');
    line.append(left, ' ').append(text);
    line.append(kFrameInside + 1 - line.size(), ' ');
    return line + "|";
}

void SendCentered(Terminal& t, std::string_view text, int width) {
    const int blanks = (width - static_cast<int>(text.size())) / 2;
    SendLine(t, t.CurrentChannel, std::string(blanks > 0 ? blanks : 0, ' ') + std::string(text));
}

}  // namespace

void ShowInfoScreen(DoorContext& ctx, InfoScreenAnsi ansi) {
    if (ctx.infoScreenShown) return;
    ctx.infoScreenShown = true;
    Terminal& t = ctx.term;
    const int16_t channel = t.CurrentChannel;
    if (ansi == InfoScreenAnsi::kSwitchOn) t.AnsiEnabled = true;
    SetColor(t, channel, "lcyan");
    SendLine(t, channel, "");
    SendText(t, channel, "*Ballotix(tm)* ");
    SendLine(t, channel, " Version 3.50 4/2/94 by the Ballotix team");
    SendLine(t, channel, "Copyright (c) 1989-94 the Ballotix team. All rights reserved.");
    SetColor(t, channel, "white");
    if (t.LocalMode) {
        SendLine(t, channel, ">>Local Mode Activated<<");
        ctx.caller.timeLimit = 100;
    }
    if (ctx.options.createOnly) SendLine(t, channel, ">>Create ONLY Mode Activated<<");
    if (ctx.options.editOnly) SendLine(t, channel, ">>Edit ONLY Mode Activated<<");
    if (ctx.options.deleteOnly) SendLine(t, channel, ">>Delete ONLY Mode Activated<<");
}

std::array<std::string, 10> BannerLines() {
    return {
        ".--------------------------------------------.",
        "| >>>>>>>>>>>>> *Ballotix(tm)* <<<<<<<<<<<<< |",
        "|---The Multi-Compatible BBS Voting System---|",
        "|               Version 3.50                 |",
        FramedLine("Written by the Ballotix team"),
        FramedLine("Copyright (c) 1989-94"),
        FramedLine("A Ballotix team production"),
        "|--------------------------------------------|",
        FramedLine("Support: ask the SysOp of your BBS"),
        "`--------------------------------------------'",
    };
}

void ShowBanner(DoorContext& ctx) {
    Terminal& t = ctx.term;
    SendLine(t, t.CurrentChannel, "");
    for (const std::string& line : BannerLines()) SendCentered(t, line, kBannerWidth);
    SendLine(t, t.CurrentChannel, "");
}

}  // namespace ballotix
