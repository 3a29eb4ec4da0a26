// Display files supplied by the SysOp (welcome screen, menu, bulletins), shown byte for byte
// with an optional pause every 20 lines.
#include "term/display_file.h"

#include "base/text_file.h"
#include "term/output.h"
#include "term/prompts.h"

namespace ballotix {

namespace {

constexpr size_t kMaxFileName = 80;
constexpr int kLinesPerPage = 20;

}  // namespace

void ShowDisplayFile(Terminal& t, std::string_view fileName, bool pause) {
    TextInFile file;
    // A file that is missing or cannot be opened is simply not shown.
    if (OpenTextIn(file, fileName.substr(0, kMaxFileName)) != 0) return;
    SetColor(t, t.CurrentChannel, "lwhite");
    int lines = 0;
    bool stop = false;
    char ch = 0;
    while (!stop && ReadTextChar(file, ch)) {
        SendChar(t, t.CurrentChannel, static_cast<uint8_t>(ch));
        // As after every line sent: an Alt key the SysOp typed meanwhile acts, any other
        // key is dropped rather than taken as the next answer.
        if (ch == '\n' && t.StatusKeyCheck) t.StatusKeyCheck();
        if (ch != '\r') continue;
        ++lines;
        if (lines == kLinesPerPage && pause) {
            stop = !AskContinue(t, true);
            lines = 0;
        }
    }
    if (pause && lines > 0) PressAnyKey(t);
}

}  // namespace ballotix
