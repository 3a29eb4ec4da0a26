// Display files supplied by the SysOp (welcome screen, menu, bulletins), shown as they are
// read with an optional pause every 20 lines. A file saved as UTF-8 is shown in CP437 on the
// local screen and to CP437 callers, and as it is to UTF-8 callers; a byte order mark in
// front of it is left out.
#include "term/display_file.h"

#include <array>

#include "base/cp437.h"
#include "base/text_file.h"
#include "base/utf8.h"
#include "term/caller_io.h"
#include "term/colors.h"
#include "term/display_file_reader.h"
#include "term/output.h"
#include "term/prompts.h"

namespace ballotix {

namespace {

constexpr size_t kMaxFileName = 80;
constexpr int kLinesPerPage = 20;
constexpr uint8_t kNoCp437Character = '?';
// The byte order mark some editors put in front of a UTF-8 file: no character of the text.
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

struct Showing {
    Terminal& t;
    Paging paging;
    int lines = 0;
    bool stop = false;
};

void ShowByte(Showing& s, uint8_t ch) {
    Terminal& t = s.t;
    SendChar(t, t.CurrentChannel, ch);
    // As after every line sent: an Alt key the SysOp typed meanwhile acts, any other key is
    // dropped rather than taken as the next answer.
    if (ch == '\n' && t.hooks.statusKeyCheck) t.hooks.statusKeyCheck();
    if (ch != '\r') return;
    ++s.lines;
    if (s.lines == kLinesPerPage && s.paging == Paging::kPause) {
        s.stop = !AskContinue(CallerIoOf(t), DefaultAnswer::kYes);
        s.lines = 0;
    }
}

void ShowCharacter(Showing& s, char32_t cp) {
    if (cp < 0x80) {
        ShowByte(s, static_cast<uint8_t>(cp));
    } else if (const int ch = UnicodeToCp437(cp); ch >= 0) {
        ShowByte(s, static_cast<uint8_t>(ch));
    } else {
        SendUnicodeChar(s.t, s.t.CurrentChannel, cp, kNoCp437Character);
    }
}

// A UTF-8 file, decoded as it comes; bytes that are no UTF-8 after all count as CP437.
struct Utf8Showing {
    Utf8Decoder decoder;
    std::array<uint8_t, 4> pending{};
    size_t pendingSize = 0;
};

void ShowPendingAsCp437(Showing& s, Utf8Showing& u) {
    for (size_t i = 0; i < u.pendingSize && !s.stop; ++i) ShowByte(s, u.pending[i]);
    u.pendingSize = 0;
}

void ShowUtf8Byte(Showing& s, Utf8Showing& u, uint8_t byte) {
    for (;;) {
        char32_t cp = 0;
        switch (FeedUtf8(u.decoder, byte, cp)) {
            case Utf8Step::kMore:
                u.pending[u.pendingSize++] = byte;
                return;
            case Utf8Step::kChar:
                u.pendingSize = 0;
                ShowCharacter(s, cp);
                return;
            case Utf8Step::kBroken:
                ShowPendingAsCp437(s, u);
                continue;  // the byte is looked at anew
            case Utf8Step::kStrayByte:
                ShowByte(s, byte);
                return;
        }
    }
}

bool CallerGone(Terminal& t) {
    return !t.LocalMode && !CarrierPresent(t, t.CurrentChannel);
}

}  // namespace

void ShowDisplayFile(Terminal& t, std::string_view fileName, Paging paging) {
    DisplayFileReader file;
    // A file that is missing, cannot be opened or is no regular file is simply not shown.
    if (!file.Open(fileName.substr(0, kMaxFileName))) return;
    SetColor(t, t.CurrentChannel, "lwhite");
    Showing s{t, paging};
    Utf8Showing utf8;
    bool first = true;
    DisplayTextKind kind = DisplayTextKind::kCp437;
    // A caller who hangs up is not sent the rest of a long file; the watchdog ends the session
    // at the next wait.
    while (!s.stop && !CallerGone(t)) {
        std::string_view chunk = file.Next();
        if (chunk.empty()) break;
        if (first && chunk.starts_with(kUtf8Mark)) {
            // The mark says UTF-8 whatever follows; it is not shown, so the art stays in place.
            chunk.remove_prefix(kUtf8Mark.size());
            kind = DisplayTextKind::kUtf8;
        } else if (first) {
            kind = ClassifyDisplayText(chunk);
        }
        first = false;
        for (size_t i = 0; i < chunk.size() && !s.stop; ++i) {
            const auto byte = static_cast<uint8_t>(chunk[i]);
            if (kind == DisplayTextKind::kUtf8) {
                ShowUtf8Byte(s, utf8, byte);
            } else {
                ShowByte(s, byte);
            }
        }
    }
    if (!s.stop) ShowPendingAsCp437(s, utf8);
    if (paging == Paging::kPause && s.lines > 0) PressAnyKey(CallerIoOf(t));
}

bool ShowFirstDisplayFile(Terminal& t, std::initializer_list<std::string_view> names) {
    for (const std::string_view name : names) {
        if (FileExists(name)) {
            ShowDisplayFile(t, name, Paging::kNone);
            return true;
        }
    }
    return false;
}

}  // namespace ballotix
