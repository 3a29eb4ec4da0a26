// Arbitrary bytes through the local ANSI emulation with its default hooks, the screen drawn
// now and then: nothing may crash and the cursor never leaves the window.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "term/ansi_emulator.h"
#include "term/local_console.h"

namespace {

void CheckCursor(const ballotix::ScreenModel& s) {
    using namespace ballotix;
    if (s.winLeft < 1 || s.winRight > ScreenWidth(s) || s.winTop < 1 || s.winBottom > kScreenRows ||
        s.cursorX < s.winLeft || s.cursorX > s.winRight || s.cursorY < s.winTop ||
        s.cursorY > s.winBottom || WhereX(s) < 1 || WhereY(s) < 1) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace ballotix;
    static const int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
    ScreenModel screen;
    LocalKeyQueue keys;
    int bells = 0;
    AnsiEmulator ansi;
    InitAnsiEmulator(ansi, screen, keys, bells);
    // The first byte picks the window: the door's rows 1..23 or a smaller one.
    if (size > 0 && (data[0] & 1)) {
        SetWindow(screen, 1 + (data[0] >> 4), 2, 80 - (data[0] >> 5), 23 - (data[0] >> 6));
    } else {
        SetWindow(screen, 1, 1, 80, 23);
    }
    LocalConsole console;
    console.fd = devNull;
    console.utf8 = size > 1 && (data[1] & 1);
    for (size_t i = 0; i < size; ++i) {
        AnsiPutChar(ansi, screen, data[i]);
        CheckCursor(screen);
        if (i % 512 == 511) RenderScreen(console, screen, bells);
        while (LocalKeyWaiting(keys)) ReadLocalKey(keys);
    }
    RenderScreen(console, screen, bells);
    return 0;
}
