#include <array>
#include <string>
#include <string_view>

#include "door/info_screen.h"
#include "door/session/door_context.h"
#include "term/caller_io.h"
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

void SendCentered(CallerIo io, std::string_view text, int width) {
    const int blanks = (width - static_cast<int>(text.size())) / 2;
    SendLine(io, std::string(blanks > 0 ? blanks : 0, ' ') + std::string(text));
}

}  // namespace

void ShowInfoScreen(DoorContext& ctx, InfoScreenAnsi ansi) {
    if (ctx.infoScreenShown) return;
    ctx.infoScreenShown = true;
    Terminal& t = ctx.term;
    const CallerIo io = CallerIoOf(t);
    if (ansi == InfoScreenAnsi::kSwitchOn) t.AnsiEnabled = true;
    SetColor(io, "lcyan");
    SendLine(io, "");
    SendText(io, "*Ballotix(tm)* ");
    SendLine(io, " Version 3.50 4/2/94 by the Ballotix team");
    SendLine(io, "Copyright (c) 1989-94 the Ballotix team. All rights reserved.");
    SetColor(io, "white");
    if (t.LocalMode) {
        SendLine(io, ">>Local Mode Activated<<");
        ctx.caller.timeLimit = 100;
    }
    if (ctx.options.createOnly) SendLine(io, ">>Create ONLY Mode Activated<<");
    if (ctx.options.editOnly) SendLine(io, ">>Edit ONLY Mode Activated<<");
    if (ctx.options.deleteOnly) SendLine(io, ">>Delete ONLY Mode Activated<<");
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

void ShowBanner(CallerIo io) {
    SendLine(io, "");
    for (const std::string& line : BannerLines()) SendCentered(io, line, kBannerWidth);
    SendLine(io, "");
}

}  // namespace ballotix
