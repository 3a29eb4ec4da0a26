/*
 * Starts a program on a new pty and follows it from outside: bytes read from the master go both to
 * a raw log and to a small terminal emulation, and the wait methods search one or the other.
 * Reading goes through ReadSome, so log and screen take the same bytes in the same order. The
 * waits for text share one pattern: drain, test, give up at the deadline, else read for a short
 * slice and look whether the child has ended. Start must come first and refuses a second child;
 * the destructor kills and reaps one that is still alive.
 */
#include "tests/harness/pty_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace ballotix::test {

namespace {

// The longest single wait for output. The runner holds the slave open itself, so the child's end
// does not show on the master; the waits have to wake up and look for it.
constexpr int kSliceMs = 20;

int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

int Remaining(int64_t deadline) {
    // Never negative, because poll takes a negative timeout as a wait without end.
    return static_cast<int>(std::max<int64_t>(0, deadline - NowMs()));
}

void SetCell(PtyScreen& s, int row, int column, std::string glyph) {
    // A cell holds a string, not a char, since one glyph can be several UTF-8 bytes. Row and
    // column are 0-based and must already be in range.
    s.cells[static_cast<size_t>(row * PtyScreen::kColumns + column)] = std::move(glyph);
}

void ScrollUp(PtyScreen& s) {
    // Dropping the first 80 cells moves every row up by one; 80 blanks at the end bring the count
    // back to 2000.
    s.cells.erase(s.cells.begin(), s.cells.begin() + PtyScreen::kColumns);
    s.cells.insert(s.cells.end(), PtyScreen::kColumns, " ");
}

// Moves down only: the column stays, as a bare LF does on a terminal. On the last row the text
// moves up instead of the cursor.
void LineFeed(PtyScreen& s) {
    if (s.row == PtyScreen::kRows - 1) {
        ScrollUp(s);
    } else {
        ++s.row;
    }
}

void ClearSpan(PtyScreen& s, int row, int from, int to) {
    // Both ends are included and are cut to the row, so a span never runs into a neighbouring row.
    for (int c = std::max(from, 0); c <= std::min(to, PtyScreen::kColumns - 1); ++c) {
        SetCell(s, row, c, " ");
    }
}

// The wrap is put off: a glyph in the last column leaves the cursor there and sets pendingWrap,
// and only the next glyph moves to a new row. So a full row followed by CR LF goes down one row,
// not two, and a glyph in the bottom right corner does not scroll the screen by itself.
void Glyph(PtyScreen& s, std::string glyph) {
    if (s.pendingWrap) {
        s.pendingWrap = false;
        s.column = 0;
        LineFeed(s);
    }
    SetCell(s, s.row, s.column, std::move(glyph));
    if (s.column == PtyScreen::kColumns - 1) {
        s.pendingWrap = true;
    } else {
        ++s.column;
    }
}

// Splits at semicolons, with 0 for a missing number: "5;10" gives {5, 10}, ";3" gives {0, 3} and
// an empty body gives {0}. The result is therefore never empty.
std::vector<int> Params(std::string_view body) {
    std::vector<int> params;
    int value = 0;
    bool any = false;
    for (const char c : body) {
        if (c >= '0' && c <= '9') {
            // The cap keeps a long run of digits from overflowing int; the clamps in
            // ControlSequence cut positions to the screen anyway.
            value = std::min(value * 10 + (c - '0'), 10000);
            any = true;
        } else if (c == ';') {
            params.push_back(any ? value : 0);
            value = 0;
            any = false;
        }
    }
    params.push_back(any ? value : 0);
    return params;
}

int Param(const std::vector<int>& p, size_t i, int fallback) {
    // A zero counts as missing, so ESC [ A and ESC [ 0 A both move by the fallback of 1.
    return i < p.size() && p[i] != 0 ? p[i] : fallback;
}

void ControlSequence(PtyScreen& s, std::string_view body, char final) {
    if (!body.empty() && body[0] == '?') return;  // modes (cursor shown or hidden)
    const std::vector<int> p = Params(body);
    s.pendingWrap = false;
    switch (final) {
        case 'H':
        case 'f':
            // Positions arrive 1-based and are stored 0-based: "5;10" becomes row 4, column 9.
            // Values beyond the screen land on its edge.
            s.row = std::clamp(Param(p, 0, 1), 1, PtyScreen::kRows) - 1;
            s.column = std::clamp(Param(p, 1, 1), 1, PtyScreen::kColumns) - 1;
            break;
        case 'A':
            s.row = std::max(0, s.row - Param(p, 0, 1));
            break;
        case 'B':
            s.row = std::min(PtyScreen::kRows - 1, s.row + Param(p, 0, 1));
            break;
        case 'C':
            s.column = std::min(PtyScreen::kColumns - 1, s.column + Param(p, 0, 1));
            break;
        case 'D':
            s.column = std::max(0, s.column - Param(p, 0, 1));
            break;
        case 'J': {
            // Here 0 is a mode of its own, from the cursor to the end, so the parameter is read
            // directly and not through Param. The cursor stays where it is in all modes.
            const int mode = p.empty() ? 0 : p[0];
            if (mode == 2 || mode == 3) {
                s.cells.assign(s.cells.size(), std::string(1, ' '));
            } else if (mode == 0) {
                ClearSpan(s, s.row, s.column, PtyScreen::kColumns - 1);
                for (int r = s.row + 1; r < PtyScreen::kRows; ++r) {
                    ClearSpan(s, r, 0, PtyScreen::kColumns - 1);
                }
            } else if (mode == 1) {
                ClearSpan(s, s.row, 0, s.column);
                for (int r = 0; r < s.row; ++r) ClearSpan(s, r, 0, PtyScreen::kColumns - 1);
            }
            break;
        }
        case 'K': {
            const int mode = p.empty() ? 0 : p[0];
            if (mode == 0) ClearSpan(s, s.row, s.column, PtyScreen::kColumns - 1);
            if (mode == 1) ClearSpan(s, s.row, 0, s.column);
            if (mode == 2) ClearSpan(s, s.row, 0, PtyScreen::kColumns - 1);
            break;
        }
        default:
            break;  // colours and the rest do not change the characters
    }
}

// Tells the length from the first byte alone. A stray continuation byte counts as 1, so TakeOne
// consumes it rather than waiting for more.
size_t Utf8Length(uint8_t lead) {
    if (lead >= 0xF0 && lead <= 0xF7) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    return 1;
}

// Takes one complete item from the front of pending; false when it is still incomplete.
bool TakeOne(PtyScreen& s) {
    std::string& in = s.pending;
    const auto ch = static_cast<uint8_t>(in[0]);
    if (ch == 0x1B) {
        if (in.size() < 2) return false;
        if (in[1] == '[') {
            for (size_t i = 2; i < in.size(); ++i) {
                const auto c = static_cast<uint8_t>(in[i]);
                // The first byte in this range ends the sequence. In ESC [ 5;10H that is the H at
                // index 6: the body is the 4 bytes from index 2, and 7 bytes are erased.
                if (c >= 0x40 && c <= 0x7E) {
                    ControlSequence(s, std::string_view(in).substr(2, i - 2), static_cast<char>(c));
                    in.erase(0, i + 1);
                    return true;
                }
            }
            return false;
        }
        // ESC ( B and its kind take one more byte; other escapes are two bytes long.
        const bool charset = in[1] == '(' || in[1] == ')';
        if (charset && in.size() < 3) return false;
        in.erase(0, charset ? 3 : 2);
        return true;
    }
    if (ch < 0x20 || ch == 0x7F) {
        switch (ch) {
            case '\r':
                s.column = 0;
                s.pendingWrap = false;
                break;
            case '\n':
                LineFeed(s);
                break;
            case '\b':
                if (s.column > 0) --s.column;
                s.pendingWrap = false;
                break;
            case '\t':
                // Goes to the next multiple of 8: column 3 becomes 8, while 79 would give 80 and
                // stays at 79.
                s.column = std::min(PtyScreen::kColumns - 1, (s.column / 8 + 1) * 8);
                break;
            default:
                break;
        }
        in.erase(0, 1);
        return true;
    }
    const size_t length = Utf8Length(ch);
    // A character cut in two by a read stays in pending until the next bytes complete it.
    if (in.size() < length) return false;
    Glyph(s, in.substr(0, length));
    in.erase(0, length);
    return true;
}

}  // namespace

// Bytes are queued first and then taken item by item, so it does not matter where a read split the
// stream. TakeOne must erase at least one byte whenever it returns true, or this loop would not
// end.
void FeedPtyScreen(PtyScreen& s, std::string_view bytes) {
    s.pending.append(bytes);
    while (!s.pending.empty() && TakeOne(s)) {
    }
    // A sequence that never ends would hold everything back: give it up.
    if (s.pending.size() > 256) s.pending.clear();
}

std::string PtyScreenRow(const PtyScreen& s, int row) {
    if (row < 1 || row > PtyScreen::kRows) return "";
    std::string text;
    for (int c = 0; c < PtyScreen::kColumns; ++c) {
        text += s.cells[static_cast<size_t>((row - 1) * PtyScreen::kColumns + c)];
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

std::string PtyScreenText(const PtyScreen& s) {
    std::string text;
    for (int r = 1; r <= PtyScreen::kRows; ++r) {
        if (r > 1) text += '\n';
        text += PtyScreenRow(s, r);
    }
    return text;
}

bool PtyScreenShows(const PtyScreen& s, std::string_view text) {
    std::string cells;
    for (const std::string& cell : s.cells) cells += cell;
    return cells.find(text) != std::string::npos;
}

PtyRunner::~PtyRunner() {
    if (pid_ > 0 && !exited_) {
        // SIGKILL cannot be caught, so the blocking wait that follows ends, and no zombie is left
        // behind.
        kill(pid_, SIGKILL);
        Reap(ReapWait::kUntilEnd);
    }
    if (master_ >= 0) close(master_);
    if (slave_ >= 0) close(slave_);
}

bool PtyRunner::Start(const std::string& program, const std::vector<std::string>& args,
                      const std::string& workDir) {
    if (pid_ > 0) return false;
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0) return false;
    char name[128];
    if (grantpt(master_) != 0 || unlockpt(master_) != 0 ||
        ptsname_r(master_, name, sizeof name) != 0) {
        return false;
    }
    slave_ = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave_ < 0) return false;
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    // Set before fork, so the program finds the right size at its first look.
    ioctl(master_, TIOCSWINSZ, &size);
    // Without this a write to a full terminal would block in Write, past its poll loop.
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);

    // Everything the child needs, built before fork().
    std::vector<std::pair<std::string, std::string>> settings = {{"TERM", "xterm"},
                                                                 {"LANG", "C.UTF-8"}};
    for (const auto& setting : env) {
        // A plain name rather than a structured binding: clang before 16 cannot capture those.
        const std::string& key = setting.first;
        auto same = [&key](const auto& kv) { return kv.first == key; };
        // An entry of env replaces the default of the same name instead of joining it, so the
        // child does not get two values for one variable.
        settings.erase(std::remove_if(settings.begin(), settings.end(), same), settings.end());
        settings.push_back(setting);
    }
    std::vector<std::string> envStrings;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        const std::string key = entry.substr(0, entry.find('='));
        // LC_ALL and LC_CTYPE would outrank the LANG given here.
        if (key == "LC_ALL" || key == "LC_CTYPE") continue;
        auto same = [&key](const auto& kv) { return kv.first == key; };
        if (std::any_of(settings.begin(), settings.end(), same)) continue;
        envStrings.push_back(entry);
    }
    for (const auto& [key, value] : settings) envStrings.push_back(key + "=" + value);
    std::vector<char*> envp;
    // These pointers lead into the strings of envStrings, which must not change from here until
    // execve. The same holds for argv and argStrings.
    for (std::string& e : envStrings) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> argStrings = {program};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argStrings) argv.push_back(a.data());
    argv.push_back(nullptr);

    pid_ = fork();
    if (pid_ < 0) return false;
    if (pid_ == 0) {
        // A new session whose controlling terminal is the pty.
        setsid();
        const int tty = open(name, O_RDWR);
        if (tty < 0) _exit(126);
        // Only a session leader without a terminal can take one, hence setsid first. The
        // descriptor itself is closed below; the copies on 0 to 2 remain.
        ioctl(tty, TIOCSCTTY, 0);
        dup2(childStdin >= 0 ? childStdin : tty, 0);
        dup2(childStdout >= 0 ? childStdout : tty, 1);
        dup2(childStderr >= 0 ? childStderr : tty, 2);
        if (inheritedFd >= 3) {
            // Handed over under its own number, as a BBS hands a door a socket.
            close_range(3, static_cast<unsigned>(inheritedFd) - 1, 0);
            close_range(static_cast<unsigned>(inheritedFd) + 1, UINT_MAX, 0);
            fcntl(inheritedFd, F_SETFD, 0);
        } else {
            close_range(3, UINT_MAX, 0);
        }
        // Ignored signals and the signal mask survive execve, so both are reset; otherwise the
        // program would inherit whatever the test process had set.
        for (int sig : {SIGINT, SIGQUIT, SIGPIPE, SIGTERM, SIGHUP, SIGCHLD}) signal(sig, SIG_DFL);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        if (chdir(workDir.c_str()) != 0) _exit(126);
        execve(argStrings[0].c_str(), argv.data(), envp.data());
        // Reached only when execve failed. 127 stands for that, 126 for a terminal or directory
        // that could not be opened; Start itself has returned true by then.
        _exit(127);
    }
    return true;
}

void PtyRunner::HangUp() {
    if (master_ >= 0) close(master_);
    master_ = -1;
    // The runner's own terminal side would keep the line alive for nobody.
    if (slave_ >= 0) close(slave_);
    slave_ = -1;
}

namespace {

// What is shown and where the cursor is.
std::string ScreenState(const PtyScreen& s) {
    return PtyScreenText(s) + "\n@" + std::to_string(s.row) + "," + std::to_string(s.column);
}

}  // namespace

void PtyRunner::Write(std::string_view keys) {
    // The screen as the keys meet it: a prompt still on it is not yet an answer to them.
    Drain();
    // Kept for Prompting, which accepts a prompt only once the screen or the cursor differs from
    // this state.
    typedOn_ = ScreenState(screen_);
    while (!keys.empty() && master_ >= 0) {
        const ssize_t n = write(master_, keys.data(), keys.size());
        if (n > 0) {
            keys.remove_prefix(static_cast<size_t>(n));
        } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            pollfd p{master_, POLLOUT, 0};
            poll(&p, 1, kSliceMs);
        } else {
            return;
        }
    }
}

bool PtyRunner::ReadSome(int timeoutMs) {
    if (master_ < 0) {
        // Hung up: nothing more to read, but a wait for the end still waits.
        poll(nullptr, 0, std::min(timeoutMs, kSliceMs));
        return false;
    }
    pollfd p{master_, POLLIN, 0};
    // A hangup or error without POLLIN counts as no bytes, so Drain ends on it.
    if (poll(&p, 1, timeoutMs) <= 0 || !(p.revents & POLLIN)) return false;
    char buffer[4096];
    const ssize_t n = read(master_, buffer, sizeof buffer);
    if (n <= 0) return false;
    const std::string_view bytes(buffer, static_cast<size_t>(n));
    output_.append(bytes);
    FeedPtyScreen(screen_, bytes);
    return true;
}

void PtyRunner::Drain() {
    while (ReadSome(0)) {
    }
}

bool PtyRunner::Reap(ReapWait wait) {
    // waitpid hands out a status only once, so the first success is stored and later calls answer
    // from exited_ and exitCode_.
    if (pid_ <= 0 || exited_) return exited_;
    int status = 0;
    pid_t r;
    do {
        r = waitpid(pid_, &status, wait == ReapWait::kUntilEnd ? 0 : WNOHANG);
    } while (r < 0 && errno == EINTR);
    // With WNOHANG a result of 0 means that the child is still running.
    if (r != pid_) return false;
    exited_ = true;
    // A child ended by SIGTERM, signal 15, gives 143.
    exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return true;
}

std::string PtyRunner::ReadFor(int ms) {
    const size_t before = output_.size();
    const int64_t deadline = NowMs() + ms;
    while (Remaining(deadline) > 0) {
        // The child is looked at only when a slice brought nothing. The Drain after it picks up
        // what was written between that last read and the child's end.
        if (!ReadSome(std::min(Remaining(deadline), kSliceMs)) && Reap(ReapWait::kLook)) {
            Drain();
            break;
        }
    }
    Drain();
    return output_.substr(before);
}

bool PtyRunner::WaitForOutput(std::string_view text, int timeoutMs) {
    const int64_t deadline = NowMs() + timeoutMs;
    for (;;) {
        // The text is tested before the deadline, so a timeout of 0 still checks what has already
        // arrived.
        Drain();
        if (output_.find(text) != std::string::npos) return true;
        if (Remaining(deadline) == 0) return false;
        if (!ReadSome(std::min(Remaining(deadline), kSliceMs)) && Reap(ReapWait::kLook)) {
            Drain();
            return output_.find(text) != std::string::npos;
        }
    }
}

namespace {

// The cursor's row holds prompt left of the cursor.
bool CursorAfter(const PtyScreen& s, std::string_view prompt) {
    // Only cells before the cursor are joined: at column 9 these are columns 0 to 8. Text to the
    // right, such as an old input field, does not count.
    std::string before;
    for (int column = 0; column < s.column && column < PtyScreen::kColumns; ++column) {
        before += s.cells[s.row * PtyScreen::kColumns + column];
    }
    return before.find(prompt) != std::string::npos;
}

}  // namespace

bool PtyRunner::Prompting(std::string_view prompt) const {
    // Before the first Write there is no typedOn_, and the cursor test alone decides.
    return CursorAfter(screen_, prompt) && (!typedOn_ || *typedOn_ != ScreenState(screen_));
}

bool PtyRunner::WaitForPrompt(std::string_view prompt, int timeoutMs) {
    const int64_t deadline = NowMs() + timeoutMs;
    for (;;) {
        Drain();
        if (Prompting(prompt)) return true;
        if (Remaining(deadline) == 0) return false;
        if (!ReadSome(std::min(Remaining(deadline), kSliceMs)) && Reap(ReapWait::kLook)) {
            Drain();
            return Prompting(prompt);
        }
    }
}

bool PtyRunner::WaitForScreen(std::string_view text, int timeoutMs) {
    const int64_t deadline = NowMs() + timeoutMs;
    for (;;) {
        Drain();
        // Rows are joined with a line feed here, so text that wraps onto the next row is not
        // found; PtyScreenShows is the search for that.
        if (PtyScreenText(screen_).find(text) != std::string::npos) return true;
        if (Remaining(deadline) == 0) return false;
        if (!ReadSome(std::min(Remaining(deadline), kSliceMs)) && Reap(ReapWait::kLook)) {
            Drain();
            return PtyScreenText(screen_).find(text) != std::string::npos;
        }
    }
}

int PtyRunner::WaitExit(int timeoutMs) {
    const int64_t deadline = NowMs() + timeoutMs;
    // Output is read during the wait because a child blocked on a full terminal would never reach
    // its end. If no child was started, this runs to the deadline and gives -1.
    while (!Reap(ReapWait::kLook)) {
        if (Remaining(deadline) == 0) return -1;
        // Without a terminal to read, only the wait for the end is left.
        if (master_ < 0) poll(nullptr, 0, std::min(Remaining(deadline), kSliceMs));
        ReadSome(std::min(Remaining(deadline), kSliceMs));
    }
    Drain();
    return exitCode_;
}

bool PtyRunner::Running() {
    // Looking also reaps: after a false the exit code is already stored, and WaitExit returns it
    // at once.
    return pid_ > 0 && !Reap(ReapWait::kLook);
}

void PtyRunner::Kill(int sig) {
    // Once the child is reaped its number may belong to another process, so no signal is sent
    // then.
    if (pid_ > 0 && !exited_) kill(pid_, sig);
}

}  // namespace ballotix::test
