#pragma once
// The SysOp breaking in for a chat: both sides type into one shared line until Esc.
#include <string>

#include "door/session/status_bar.h"
#include "term/caller_io.h"

namespace ballotix {

void SysOpChat(CallerIo io, StatusInfo& status);
// Runs until Esc; keys from the local keyboard and from the caller alike.
void ChatLineEditor(CallerIo io);

// The shared line of the chat and what to send for one more character typed into it: the
// character itself, and, when the line is full, the wrap that moves the unfinished word to
// the next line. Kept apart from the key loop so the wrap can be checked on its own.
struct ChatLine {
    std::string text;  // at most kChatWrapColumn characters
};
constexpr int kChatWrapColumn = 79;
// Appends ch and returns the bytes to send for it, line end of a wrap included as CR LF.
std::string ChatType(ChatLine& line, char ch);

}  // namespace ballotix
