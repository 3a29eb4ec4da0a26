#pragma once
// Runs a built program under a new pseudo-terminal, for end-to-end tests: the pty is the
// child's controlling terminal, so a door's local console is that pty. Keys are written to
// it, its output is read with deadlines, and a small screen keeps what the program drew.
#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ballotix::test {

// The screen of the pty as a terminal would show it: enough of xterm for what the programs
// send (cursor moves, clears, colours ignored, UTF-8 glyphs, CR, LF, BS, scrolling).
struct PtyScreen {
    static constexpr int kRows = 25;
    static constexpr int kColumns = 80;
    std::vector<std::string> cells = std::vector<std::string>(kRows * kColumns, " ");
    int row = 0, column = 0;  // 0-based
    bool pendingWrap = false;
    std::string pending;  // an unfinished escape sequence or UTF-8 character
};
void FeedPtyScreen(PtyScreen& s, std::string_view bytes);
std::string PtyScreenRow(const PtyScreen& s, int row);  // 1-based, trailing blanks removed
std::string PtyScreenText(const PtyScreen& s);          // all rows, joined with '\n'
// Whether the text stands on the screen in reading order, also where it wraps from the end of
// one row onto the next (the local screen is drawn in changed cells, so the stream of bytes
// need not hold the text in one piece).
bool PtyScreenShows(const PtyScreen& s, std::string_view text);

class PtyRunner {
  public:
    PtyRunner() = default;
    ~PtyRunner();  // kills a child still running
    PtyRunner(const PtyRunner&) = delete;
    PtyRunner& operator=(const PtyRunner&) = delete;

    // Environment additions or overrides (TERM=xterm and LANG=C.UTF-8 are set by default).
    // The terminal is 80 columns by 25 rows, as the programs expect.
    std::vector<std::pair<std::string, std::string>> env;
    // The size the pty reports, for tests of programs that refuse a smaller one. The screen
    // kept here stays 80 by 25.
    int rows = PtyScreen::kRows;
    int columns = PtyScreen::kColumns;

    // Descriptors the child gets as standard input and output instead of the pty (a caller's
    // connection, see caller_end.h); -1 keeps the pty. The pty stays its terminal.
    int childStdin = -1;
    int childStdout = -1;
    int childStderr = -1;
    // A descriptor (3 or above) the child keeps under the same number; -1 for none.
    int inheritedFd = -1;

    // Starts program with args (argv[1]...) in workDir. False when the pty or fork failed;
    // a program that cannot be executed exits with 127.
    bool Start(const std::string& program, const std::vector<std::string>& args,
               const std::string& workDir);
    // Types keys into the terminal.
    void Write(std::string_view keys);
    // Reads what arrives within ms (less once the program has closed the terminal); the bytes
    // are also added to Output() and the screen. Returns the new bytes.
    std::string ReadFor(int ms);
    // Reads until the raw output (since start) contains text, or timeoutMs passed.
    bool WaitForOutput(std::string_view text, int timeoutMs);
    // Reads until the screen shows text somewhere, or timeoutMs passed.
    bool WaitForScreen(std::string_view text, int timeoutMs);
    // Reads until prompt stands left of the cursor on the cursor's row: the program waits on
    // that prompt now, not on one still on the screen from before: the screen has changed
    // since keys were last typed. Keys typed on a door's
    // console while it writes are dropped, so keys go only to a prompt found this way.
    bool WaitForPrompt(std::string_view prompt, int timeoutMs);
    // Waits for the program to end, reading its output meanwhile. The exit code, 128 + n
    // for a signal, or -1 when it was still running after timeoutMs.
    int WaitExit(int timeoutMs);
    bool Running();
    void Kill(int sig);
    // The terminal hangs up, as when a caller on it drops: the pty's master side closes.
    void HangUp();
    // The pty's terminal side, for looking at its settings after the program ended.
    int TerminalFd() const { return slave_; }

    const std::string& Output() const { return output_; }
    const PtyScreen& Screen() const { return screen_; }
    pid_t pid() const { return pid_; }

  private:
    // Waits up to timeoutMs for output and takes what is there; true when bytes came.
    bool ReadSome(int timeoutMs);
    void Drain();  // everything already there, without waiting
    bool Prompting(std::string_view prompt) const;
    // Whether Reap waits for the child's end or only looks.
    enum class ReapWait { kLook, kUntilEnd };
    bool Reap(ReapWait wait);

    int master_ = -1;
    int slave_ = -1;  // kept open here so output survives the child's end until read
    pid_t pid_ = -1;
    int exitCode_ = -1;
    bool exited_ = false;
    std::string output_;
    PtyScreen screen_;
    std::optional<std::string> typedOn_;  // the screen when keys were last typed
};

}  // namespace ballotix::test
