#include "base/process_signals.h"

#include <cstdlib>
#include <iterator>

namespace ballotix {

namespace {

volatile sig_atomic_t gTerminationRequested = 0;
volatile sig_atomic_t gHangupSignalled = 0;
volatile sig_atomic_t gResizeSignalled = 0;

void OnTerminate(int) {
    gTerminationRequested = 1;
}
void OnHangup(int) {
    gHangupSignalled = 1;
}
void OnResize(int) {
    gResizeSignalled = 1;
}

void Install(int sig, void (*handler)(int), int flags, struct sigaction* previous = nullptr) {
    struct sigaction sa {};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = flags;
    sigaction(sig, &sa, previous);
}

bool HasDefaultAction(int sig) {
    struct sigaction old {};
    return sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_DFL &&
           !(old.sa_flags & SA_SIGINFO);
}

// The restore list: the console and the caller's line at most, and room to spare.
constexpr size_t kMaxRestores = 4;
TerminalRestore* gRestores[kMaxRestores] = {};
volatile sig_atomic_t gRestoreCount = 0;

// The signals that end the program with its terminals put back, and what each did before
// the restore handler took it over (the first time), so that it still takes that effect.
constexpr int kEndingSignals[] = {SIGINT, SIGQUIT, SIGSEGV, SIGABRT,
                                  SIGBUS, SIGFPE,  SIGTERM, SIGHUP};
constexpr size_t kFirstOptional = 6;  // SIGTERM and SIGHUP: only while nobody handles them
struct sigaction gPreviousActions[std::size(kEndingSignals)];
bool gPreviousSaved[std::size(kEndingSignals)] = {};

void RestoreAndReraise(int sig) {
    RestoreTerminalsNow();
    // SA_RESETHAND put the default action back; what was there before returns instead.
    for (size_t i = 0; i < std::size(kEndingSignals); ++i) {
        if (kEndingSignals[i] == sig && gPreviousSaved[i]) {
            sigaction(sig, &gPreviousActions[i], nullptr);
        }
    }
    raise(sig);
}

void InstallRestoreHandlers() {
    static bool atExitRegistered = false;
    if (!atExitRegistered) {
        atExitRegistered = true;
        std::atexit(RestoreTerminalsNow);
    }
    for (size_t i = 0; i < std::size(kEndingSignals); ++i) {
        const int sig = kEndingSignals[i];
        // A program that did not ask for the orderly end still gets its terminal back.
        if (i >= kFirstOptional && !HasDefaultAction(sig)) continue;
        struct sigaction previous {};
        Install(sig, RestoreAndReraise, SA_RESETHAND, &previous);
        if (!gPreviousSaved[i] && previous.sa_handler != RestoreAndReraise) {
            gPreviousActions[i] = previous;
            gPreviousSaved[i] = true;
        }
    }
}

}  // namespace

void InstallSignalFlags() {
    Install(SIGTERM, OnTerminate, 0);
    Install(SIGHUP, OnHangup, 0);
    Install(SIGPIPE, SIG_IGN, 0);
}

void InstallResizeFlag() {
    // Restarted calls: only the waits in poll() are meant to wake, and those always do.
    Install(SIGWINCH, OnResize, SA_RESTART);
}

bool TakeResizeSignal() {
    if (gResizeSignalled == 0) return false;
    gResizeSignalled = 0;
    return true;
}

bool TerminationRequested() {
    return gTerminationRequested != 0;
}

bool HangupSignalled() {
    return gHangupSignalled != 0;
}

void ClearSignalFlags() {
    gTerminationRequested = 0;
    gHangupSignalled = 0;
    gResizeSignalled = 0;
}

void RegisterTerminalRestore(TerminalRestore& r) {
    bool listed = false;
    for (sig_atomic_t i = 0; i < gRestoreCount; ++i) listed = listed || gRestores[i] == &r;
    if (!listed && gRestoreCount < static_cast<sig_atomic_t>(kMaxRestores)) {
        gRestores[gRestoreCount] = &r;
        gRestoreCount = gRestoreCount + 1;
    }
    InstallRestoreHandlers();
}

void ArmTerminalRestore(TerminalRestore& r, int fd, const termios& saved) {
    r.active = 0;
    r.fd = fd;
    r.saved = saved;
    r.active = 1;
}

void DisarmTerminalRestore(TerminalRestore& r, int fd) {
    if (r.fd == fd) r.active = 0;
}

void RestoreTerminalsNow() {
    // The latest first: the caller's line before the console opened ahead of it.
    for (sig_atomic_t i = gRestoreCount; i > 0; --i) {
        TerminalRestore& r = *gRestores[i - 1];
        if (!r.active) continue;
        r.active = 0;
        if (r.writeText != nullptr) r.writeText(r.fd, r.textArg);
        tcsetattr(r.fd, TCSANOW, &r.saved);
    }
}

SavedSignalAction IgnoreSignal(int sig) {
    SavedSignalAction saved;
    saved.sig = sig;
    Install(sig, SIG_IGN, 0, &saved.action);
    return saved;
}

void PutBackSignalAction(const SavedSignalAction& saved) {
    sigaction(saved.sig, &saved.action, nullptr);
}

void DefaultSignalsForChild() {
    for (int sig : {SIGINT, SIGQUIT, SIGPIPE, SIGTERM, SIGHUP, SIGCHLD}) signal(sig, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
}

}  // namespace ballotix
