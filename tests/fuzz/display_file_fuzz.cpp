// Arbitrary bytes as a display file, shown to a CP437 caller and to a UTF-8 caller on a
// window that may be wider than 80 columns. Nothing may crash; the CP437 caller gets the
// bytes of a file that is not UTF-8 up to its end mark unchanged (line ends added on a wide window
// aside), and everything the UTF-8 caller gets is valid UTF-8.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/utf8.h"
#include "term/channel.h"
#include "term/display_file.h"
#include "term/display_file_reader.h"
#include "tests/fuzz/fuzz_scratch.h"

namespace {

using namespace ballotix;

// A caller's line that keeps what the door sends; what the display path does not use stays
// the stub.
void InstallCapture(Terminal& t, std::string& sent, int columns) {
    PortDriver& d = t.ports.driver;
    d.PortOpen = [](int, int, int) { return true; };
    d.PortTransmitReady = [](int) { return true; };
    d.PortPutChar = [&sent](int, uint8_t byte) { sent.push_back(static_cast<char>(byte)); };
    d.PortCarrier = [](int) { return true; };
    d.portWindowColumns = [columns](int) { return columns; };
}

std::string Show(const std::string& path, LineEncoding encoding, int columns) {
    FakeClock clock{LocalDateTime{}};
    Terminal t;
    InitTerminal(t, clock);
    std::string sent;
    InstallCapture(t, sent, columns);
    t.LocalMode = false;
    t.AnsiEnabled = false;  // no colour before the file
    if (!OpenChannel(t, 1)) std::abort();
    t.ports.lastError = kPortOk;  // the stub's modem lines and flow control changed it
    t.callerLine.encoding = encoding;
    ShowDisplayFile(t, path, Paging::kNone);
    return sent;
}

bool IsValidUtf8(std::string_view bytes) {
    Utf8Decoder d;
    for (const char c : bytes) {
        char32_t cp = 0;
        const Utf8Step step = FeedUtf8(d, static_cast<uint8_t>(c), cp);
        if (step == Utf8Step::kBroken || step == Utf8Step::kStrayByte) return false;
    }
    return !Utf8Pending(d);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string path = fuzz::WriteScratchFile("SHOW.ANS", bytes);
    const std::string text(bytes.substr(0, bytes.find('\x1a')));
    // A byte order mark in front says UTF-8 whatever follows.
    const bool utf8File = text.starts_with("\xEF\xBB\xBF") ||
                          ClassifyDisplayText(text.substr(0, 65536)) == DisplayTextKind::kUtf8;

    if (!utf8File && Show(path, LineEncoding::kCp437, 80) != text) std::abort();
    const int wide = size > 0 && (data[0] & 1) ? 132 : 80;
    if (!IsValidUtf8(Show(path, LineEncoding::kUtf8, wide))) std::abort();
    Show(path, LineEncoding::kCp437, wide);
    return 0;
}
