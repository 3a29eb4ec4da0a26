#include "door/session/sysop_chat.h"

#include <cstdint>

#include "door/session/local_screen.h"
#include "term/caller_io.h"
#include "term/colors.h"
#include "term/local_console.h"
#include "term/output.h"
#include "term/prompts.h"

namespace ballotix {

namespace {

constexpr uint8_t kExtendedLead = 0;
constexpr uint8_t kBackspace = 8;
constexpr uint8_t kTab = 9;
constexpr uint8_t kReturn = 13;
constexpr uint8_t kEscape = 27;
constexpr uint8_t kDelete = 127;
constexpr uint8_t kLightGrey = 7;
constexpr char kErase[] = "\b \b";

// Other control bytes would drive the SysOp's screen (and, through a position request, type
// into the local keyboard); they are neither shown nor kept.
bool IsControl(uint8_t ch) {
    return ch < 32 || ch == kDelete;
}

}  // namespace

std::string ChatType(ChatLine& line, char ch) {
    std::string out(1, ch);
    line.text += ch;
    if (static_cast<int>(line.text.size()) < kChatWrapColumn) return out;
    // The break is the last blank or hyphen; without one the whole line stays where it is.
    const size_t found = line.text.find_last_of(" -");
    const size_t cut = found == std::string::npos ? line.text.size() : found + 1;
    const std::string moved = line.text.substr(cut);
    for (size_t i = 0; i < moved.size(); ++i) out += kErase;
    out += "\r\n";
    out += moved;
    line.text = moved;
    return out;
}

void ChatLineEditor(CallerIo io) {
    ChatLine line;
    for (;;) {
        const uint8_t key = PromptKey(io, "");
        switch (key) {
            case kEscape:
                return;
            case kBackspace:
            case kDelete:  // most telnet and SSH clients send DEL for their Backspace key
                if (!line.text.empty()) {
                    SendText(io, kErase);
                    line.text.pop_back();
                }
                break;
            case kReturn:
                // A line end of its own, not a line sent: what the SysOp types on after it is
                // chat text, not a key to drop.
                SendText(io, "\r\n");
                line.text.clear();
                break;
            case kTab:
                break;
            case kExtendedLead:
                // Only the caller's side sends it: a terminal's function key. Its second byte
                // goes too.
                PromptKey(io, "");
                break;
            default:
                if (!IsControl(key)) SendText(io, ChatType(line, static_cast<char>(key)));
                break;
        }
    }
}

void SysOpChat(CallerIo io, StatusInfo& status) {
    Terminal& t = io.term;
    status.inChat = true;
    ClearWindow(t.screen);
    SetColor(io, "lwhite");
    SendLine(io, "");
    SendLine(io, "The SysOp is breaking in for a spell...");
    LocalTextColor(t, kLightGrey);
    LocalWriteLine(t, "Press [ESC] to quit.");
    SetCursorVisible(t.screen, CursorVisibility::kShown);
    SendLine(io, "");
    SetColor(io, "lcyan");
    ChatLineEditor(io);
    SetColor(io, "lwhite");
    SendLine(io, "");
    SendLine(io, "The SysOp has left the building...");
    status.inChat = false;
}

}  // namespace ballotix
