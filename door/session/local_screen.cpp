#include "door/session/local_screen.h"

#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "base/same_file.h"
#include "term/terminal.h"

namespace ballotix {

namespace {

// Without a console the SysOp finds the text in the BBS's log: plain lines, no bells, no CR.
void Mirror(Terminal& t, std::string_view text) {
    if (t.diagnosticFd < 0 || LocalConsoleActive(t.console)) return;
    std::string plain;
    for (const char c : text) {
        if (c != '\a' && c != '\r') plain += c;
    }
    plain += '\n';
    size_t at = 0;
    while (at < plain.size()) {
        const ssize_t n = write(t.diagnosticFd, plain.data() + at, plain.size() - at);
        if (n <= 0) return;  // a diagnostic that cannot be written is let go
        at += static_cast<size_t>(n);
    }
}

void ShowLocally(Terminal& t, std::string_view text) {
    for (const char c : text) {
        const auto byte = static_cast<uint8_t>(c);
        if (byte == 7) {
            ++t.bellCount;
        } else {
            ConsoleWrite(t.screen, byte);
        }
    }
}

}  // namespace

void LocalWrite(Terminal& t, std::string_view text) {
    ShowLocally(t, text);
}

void LocalWriteLine(Terminal& t, std::string_view text) {
    ShowLocally(t, text);
    ShowLocally(t, "\r\n");
}

void LocalFailureLine(Terminal& t, std::string_view text) {
    LocalWriteLine(t, text);
    Mirror(t, text);
}

void LocalDiagnostic(Terminal& t, std::string_view text) {
    Mirror(t, text);
}

int DiagnosticDescriptor(CallerConnection caller) {
    if (fcntl(STDERR_FILENO, F_GETFL) < 0) return -1;
    // Standard error that leads to the caller's connection would show the caller our notes.
    if (caller == CallerConnection::kStandardIo &&
        (SameOpenFile(STDERR_FILENO, STDIN_FILENO) || SameOpenFile(STDERR_FILENO, STDOUT_FILENO))) {
        return -1;
    }
    return STDERR_FILENO;
}

void LocalTextColor(Terminal& t, uint8_t colour) {
    t.screen.attr = static_cast<uint8_t>((t.screen.attr & 0x70) | (colour & 0x0F));
}

}  // namespace ballotix
