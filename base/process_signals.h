#pragma once
// The process's signals in one place: the flags that SIGTERM, SIGHUP and SIGWINCH raise for
// the next key wait, the terminals that are put back at every end (normal exit or a fatal
// signal), SIGTTOU around changes to a terminal, and a child's signals before it starts.
#include <termios.h>

#include <csignal>

namespace ballotix {

// SIGTERM and SIGHUP only raise flags, so that the program ends through its normal exit
// procedure (SIGTERM) or treats the signal as carrier loss (SIGHUP) at its next key wait.
// Installs those two handlers (without SA_RESTART, so a waiting poll() returns) and ignores
// SIGPIPE. Programs call it at start whether or not a console opens.
void InstallSignalFlags();
bool TerminationRequested();
bool HangupSignalled();
// SIGWINCH raises a flag as well (a waiting poll() returns): the terminal changed its size.
// TakeResizeSignal gives true once for any number of changes since it was last asked.
void InstallResizeFlag();
bool TakeResizeSignal();
// Lowers the flags again (for tests that run many sessions in one process).
void ClearSignalFlags();

// A terminal to put back at every end. A signal handler cannot reach the program's state, so
// the owner keeps this copy (of static lifetime) current while the terminal is changed; the
// handlers read it with async-signal-safe calls only.
struct TerminalRestore {
    volatile sig_atomic_t active = 0;
    int fd = -1;
    termios saved{};
    // Written to the terminal before its settings go back, with textArg; async-signal-safe.
    // Empty: the settings only.
    void (*writeText)(int fd, int arg) = nullptr;
    volatile sig_atomic_t textArg = 0;
};

// Adds r to the terminals put back at exit and at SIGINT, SIGQUIT, SIGSEGV, SIGABRT, SIGBUS
// and SIGFPE (SIGTERM and SIGHUP too while they have their default action), after which the
// signal takes the effect it had before. r stays on the list for the program's life; adding
// it again only installs the handlers again.
void RegisterTerminalRestore(TerminalRestore& r);
// r now stands for fd with the settings to put back.
void ArmTerminalRestore(TerminalRestore& r, int fd, const termios& saved);
// The terminal fd was put back by its owner (or went away): r no longer restores it.
void DisarmTerminalRestore(TerminalRestore& r, int fd);
// Puts back every armed terminal on the list, once each; async-signal-safe.
void RestoreTerminalsNow();

// A signal's action as it was before it was ignored.
struct SavedSignalAction {
    int sig = 0;
    struct sigaction action {};
};
SavedSignalAction IgnoreSignal(int sig);
void PutBackSignalAction(const SavedSignalAction& saved);
// Runs change() with SIGTTOU ignored: a process in the background that changes its terminal
// (its settings, its foreground group) would otherwise be stopped.
template <typename Change>
void WithSigttouIgnored(Change change) {
    const SavedSignalAction saved = IgnoreSignal(SIGTTOU);
    change();
    PutBackSignalAction(saved);
}

// In a child between fork() and exec(): every signal this program handles or ignores back to
// its default action, none blocked. Async-signal-safe.
void DefaultSignalsForChild();

}  // namespace ballotix
