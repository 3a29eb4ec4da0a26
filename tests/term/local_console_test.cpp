#include "base/process_signals.h"
#include "term/local_console.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace ballotix {
namespace {

bool Has(const std::string& text, const std::string& piece) {
    return text.find(piece) != std::string::npos;
}
bool Lacks(const std::string& text, const std::string& piece) {
    return !Has(text, piece);
}

constexpr char kPlainModes[] = "\x1b[0m\x1b[?25h";
// Plain modes, then the cursor to the line below the door's one line of text.
constexpr char kResetBelowFirstRow[] = "\x1b[0m\x1b[?25h\x1b[2;1H";

// The renderer drawing into a pipe: the test reads what a terminal would have received.
struct PipeConsole : ::testing::Test {
    int readEnd = -1;
    LocalConsole console;
    ScreenModel screen;

    PipeConsole() {
        int fds[2];
        EXPECT_EQ(pipe(fds), 0);
        readEnd = fds[0];
        fcntl(readEnd, F_SETFL, O_NONBLOCK);
        console.fd = fds[1];
        console.utf8 = true;
    }
    ~PipeConsole() override {
        close(readEnd);
        if (console.fd >= 0) close(console.fd);
    }
    std::string Render(int bells = 0) {
        RenderScreen(console, screen, bells);
        std::string out;
        char buf[4096];
        ssize_t n;
        while ((n = read(readEnd, buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
        return out;
    }
};

TEST_F(PipeConsole, DrawsCodePage437AsUtf8AndIdleFramesWriteNothing) {
    ConsoleWriteText(screen, "Hello \xc4\xdb\x0c");
    const std::string first = Render();
    EXPECT_PRED2(Has, first, "Hello ");
    EXPECT_PRED2(Has, first, "\xe2\x94\x80");  // 196: U+2500
    EXPECT_PRED2(Has, first, "\xe2\x96\x88");  // 219: U+2588
    EXPECT_PRED2(Has, first, "\xe2\x99\x80");  // 12: the female sign, no form feed
    EXPECT_PRED2(Lacks, first, "\x0c");
    EXPECT_EQ(Render(), "");
}

TEST_F(PipeConsole, SecondFrameHoldsOnlyTheChangedCell) {
    ConsoleWriteText(screen, "Hello");
    Render();
    CellAt(screen, 10, 3) = ScreenCell{'Z', 0x1E};
    // Move there, yellow on blue, the cell, and the cursor back where the screen has it.
    EXPECT_EQ(Render(), "\x1b[3;10H\x1b[0;93;44mZ\x1b[1;6H");
    GotoXY(screen, 7, 5);
    EXPECT_EQ(Render(), "\x1b[5;7H");
    // A short gap of unchanged cells is drawn over, a long one jumped.
    CellAt(screen, 10, 4) = ScreenCell{'A', 7};
    CellAt(screen, 13, 4) = ScreenCell{'B', 7};
    CellAt(screen, 30, 4) = ScreenCell{'C', 7};
    EXPECT_EQ(Render(), "\x1b[4;10H\x1b[0;37;40mA  B\x1b[4;30HC\x1b[5;7H");
}

TEST_F(PipeConsole, PcAttributesBecomeAnsiColours) {
    struct Case {
        uint8_t attr;
        const char* sgr;
    };
    const std::vector<Case> cases = {
        {0x07, "\x1b[0;37;40m"},   {0x0F, "\x1b[0;97;40m"}, {0x1E, "\x1b[0;93;44m"},
        {0x08, "\x1b[0;90;40m"},   {0x4F, "\x1b[0;97;41m"}, {0x71, "\x1b[0;34;47m"},
        {0x85, "\x1b[0;35;40;5m"}, {0x62, "\x1b[0;32;43m"}, {0x3C, "\x1b[0;91;46m"},
    };
    for (const Case& c : cases) {
        console.drawnValid = false;
        CellAt(screen, 1, 1) = ScreenCell{'x', c.attr};
        EXPECT_PRED2(Has, Render(), std::string(c.sgr) + "x") << int(c.attr);
    }
}

bool AllBelow128(const std::string& text) {
    for (char c : text) {
        if (static_cast<uint8_t>(c) >= 128) return false;
    }
    return true;
}

TEST_F(PipeConsole, WithoutUtf8LinesUseTheLineDrawingSetOneColumnEach) {
    console.utf8 = false;
    console.glyphs = GlyphSet::kLineDrawing;
    ConsoleWriteText(screen,
                     "a\xc9\xcd\xbb"
                     "b\xb1\x82\x0c\x7f\xdb\xb3");
    const std::string out = Render();
    EXPECT_PRED2(Has, out, "a\x1b(0lqk\x1b(Bb\x1b(0a\x1b(Be*^#\x1b(0x\x1b(B");
    EXPECT_TRUE(AllBelow128(out)) << out;
    EXPECT_PRED2(Lacks, out, "\x0c");
    // The frame ends in the ordinary set: later output of anyone is not drawn in lines.
    EXPECT_LT(out.rfind("\x1b(0"), out.rfind("\x1b(B"));
}

TEST_F(PipeConsole, WithoutUtf8OnADumbTerminalEverythingIsAscii) {
    console.utf8 = false;
    console.glyphs = GlyphSet::kAscii;
    ConsoleWriteText(screen, "a\xc9\xcd\xbb\xb3\xb1\x9b\x18\x19");
    const std::string out = Render();
    EXPECT_PRED2(Has, out, "a+=+|:c^v");
    EXPECT_PRED2(Lacks, out, "\x1b(0");
    EXPECT_TRUE(AllBelow128(out)) << out;
}

TEST_F(PipeConsole, BellsRungSinceTheLastFrame) {
    EXPECT_PRED2(Lacks, Render(5), "\a") << "bells before the first frame";
    EXPECT_EQ(Render(7), "\a\a");
    EXPECT_EQ(Render(7), "");
}

TEST_F(PipeConsole, CursorVisibility) {
    Render();
    screen.cursorVisible = false;
    EXPECT_EQ(Render(), "\x1b[?25l");
    EXPECT_EQ(Render(), "");
    screen.cursorVisible = true;
    EXPECT_EQ(Render(), "\x1b[?25h");
}

TEST_F(PipeConsole, ModeSwitchRedrawsTheWholeScreen) {
    ConsoleWriteText(screen, "eighty");
    Render();
    SetTextMode(screen, 1);
    ConsoleWriteText(screen, "forty");
    const std::string out = Render();
    EXPECT_PRED2(Has, out, "\x1b[2J");
    EXPECT_PRED2(Has, out, "forty");
    EXPECT_PRED2(Has, out, "\x1b[25;1H");
    EXPECT_PRED2(Lacks, out, ";41H") << "nothing drawn beyond 40 columns";
}

// The keyboard side reading from a pipe as it would from the terminal.
struct PipeKeyboard : ::testing::Test {
    int writeEnd = -1;
    LocalConsole console;
    LocalKeyQueue keys;

    PipeKeyboard() {
        int fds[2];
        EXPECT_EQ(pipe(fds), 0);
        console.fd = fds[0];
        console.rawMode = true;
        writeEnd = fds[1];
    }
    ~PipeKeyboard() override {
        if (writeEnd >= 0) close(writeEnd);
        if (console.fd >= 0) close(console.fd);
    }
    void Type(const std::string& bytes) {
        ASSERT_EQ(write(writeEnd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    }
    std::vector<int> TakeKeys() {
        std::vector<int> got;
        while (LocalKeyWaiting(keys)) got.push_back(ReadLocalKey(keys));
        return got;
    }
};

TEST_F(PipeKeyboard, DecodedKeysReachTheQueue) {
    Type("\x1b[Aq\x1bx");
    PumpLocalKeys(console, keys, 0);
    EXPECT_EQ(TakeKeys(), (std::vector<int>{0, 72, 'q', 0, 45}));
}

TEST_F(PipeKeyboard, LoneEscIsTheEscKeyOnceItsTimeIsUp) {
    Type("\x1b");
    PumpLocalKeys(console, keys, 100);
    EXPECT_FALSE(LocalKeyWaiting(keys));
    PumpLocalKeys(console, keys, 100 + kLoneEscMs);
    EXPECT_EQ(TakeKeys(), std::vector<int>{27});
}

// A paste longer than the queue: what does not fit waits in the kernel, nothing is lost.
TEST_F(PipeKeyboard, BurstLongerThanTheQueueArrivesWhole) {
    const std::string burst = "ABCDEFGHIJKLMNOPQRST\r";
    Type(burst);
    PumpLocalKeys(console, keys, 0);
    EXPECT_EQ(TakeKeys(), std::vector<int>(burst.begin(), burst.begin() + 15));
    PumpLocalKeys(console, keys, 0);
    EXPECT_EQ(TakeKeys(), std::vector<int>(burst.begin() + 15, burst.end()));
}

// A key taken from a full queue makes room for exactly one more byte.
TEST_F(PipeKeyboard, FullQueueLeavesTheRestWaiting) {
    Type(std::string(20, 'a') + "\x1b[A");
    PumpLocalKeys(console, keys, 0);
    ASSERT_TRUE(LocalKeyWaiting(keys));
    EXPECT_EQ(ReadLocalKey(keys), 'a');
    PumpLocalKeys(console, keys, 0);
    std::vector<int> rest = TakeKeys();
    EXPECT_EQ(rest.size(), 15u);
    PumpLocalKeys(console, keys, 0);
    for (int key : TakeKeys()) rest.push_back(key);
    std::vector<int> expected(19, 'a');
    expected.push_back(0);  // Up: 0, then its scan code
    expected.push_back(72);
    EXPECT_EQ(rest, expected);
}

TEST_F(PipeKeyboard, TerminalThatWentAwayLeavesTheConsoleHeadless) {
    close(writeEnd);
    writeEnd = -1;
    PumpLocalKeys(console, keys, 0);
    EXPECT_FALSE(LocalConsoleActive(console));
    PumpLocalKeys(console, keys, 0);  // headless from now on: nothing happens
    RenderScreen(console, ScreenModel{}, 0);
    EXPECT_FALSE(LocalKeyWaiting(keys));
}

// A child process on a fresh pseudo-terminal that is its controlling terminal, so that it can
// open /dev/tty. The parent keeps the terminal's other end and reads what the child drew.
struct ChildResult {
    int status = -1;
    std::string output;
    termios after{};  // the terminal's settings once the child has ended
};

ChildResult RunOnTerminal(const std::function<int(int terminalFd)>& body,
                          const std::string& typeAfter = "", const std::string& typeWhen = "") {
    ChildResult result;
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return result;
    const std::string name = ptsname(master);
    const int keep = open(name.c_str(), O_RDWR | O_NOCTTY);
    const pid_t pid = fork();
    if (pid == 0) {
        setsid();
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        const int tty = open(name.c_str(), O_RDWR);  // becomes the controlling terminal
        setenv("LC_ALL", "C.UTF-8", 1);
        _exit(tty < 0 ? 99 : body(tty));
    }
    // Read until the child has ended; a generous guard keeps a broken child from hanging
    // the suite (it is no measure of speed).
    const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    bool typed = typeAfter.empty();
    for (;;) {
        pollfd p{master, POLLIN, 0};
        if (poll(&p, 1, 50) > 0 && (p.revents & POLLIN)) {
            char buf[4096];
            const ssize_t n = read(master, buf, sizeof buf);
            if (n > 0) result.output.append(buf, static_cast<size_t>(n));
        }
        if (!typed && result.output.find(typeWhen) != std::string::npos) {
            typed = write(master, typeAfter.data(), typeAfter.size()) > 0;
        }
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            result.status = status;
            break;
        }
        if (std::chrono::steady_clock::now() > guard) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            break;
        }
    }
    pollfd p{master, POLLIN, 0};
    while (poll(&p, 1, 0) > 0 && (p.revents & POLLIN)) {
        char buf[4096];
        const ssize_t n = read(master, buf, sizeof buf);
        if (n <= 0) break;
        result.output.append(buf, static_cast<size_t>(n));
    }
    tcgetattr(keep, &result.after);
    close(keep);
    close(master);
    return result;
}

bool IsRaw(int fd) {
    termios t{};
    tcgetattr(fd, &t);
    return !(t.c_lflag & (ECHO | ICANON | ISIG | IEXTEN)) && !(t.c_iflag & (IXON | ICRNL));
}

TEST(LocalConsoleTerminal, OpensRawDrawsReadsKeysAndRestores) {
    const ChildResult r = RunOnTerminal(
        [](int tty) {
            LocalConsole c;
            if (OpenLocalConsole(c, tty)) return 10;  // the caller's line is never the console
            int fds[2];
            if (pipe(fds) != 0 || !OpenLocalConsole(c, fds[0])) return 11;
            if (!IsRaw(tty)) return 12;
            if (!c.utf8) return 13;
            ScreenModel screen;
            ConsoleWriteText(screen, "Ready \xc4");
            RenderScreen(c, screen, 0);
            LocalKeyQueue keys;
            for (int i = 0; i < 200 && !LocalKeyWaiting(keys); ++i) {
                pollfd p{c.fd, POLLIN, 0};
                poll(&p, 1, 100);
                PumpLocalKeys(c, keys, 0);
            }
            if (ReadLocalKey(keys) != 0 || ReadLocalKey(keys) != 80) return 14;
            if (ReadLocalKey(keys) != 3) return 15;  // Ctrl-C is a key, not a signal
            CloseLocalConsole(c);
            if (IsRaw(tty) || LocalConsoleActive(c)) return 16;
            return 0;
        },
        "\x1b[B\x03", "Ready");
    ASSERT_TRUE(WIFEXITED(r.status)) << r.status;
    EXPECT_EQ(WEXITSTATUS(r.status), 0);
    EXPECT_PRED2(Has, r.output, "Ready \xe2\x94\x80");
    EXPECT_PRED2(Has, r.output, kResetBelowFirstRow);
    EXPECT_TRUE(r.after.c_lflag & ICANON);
    EXPECT_TRUE(r.after.c_lflag & ECHO);
}

TEST(LocalConsoleTerminal, SuspendGivesCookedModeAndResumeRedraws) {
    const ChildResult r = RunOnTerminal([](int tty) {
        LocalConsole c;
        if (!OpenLocalConsole(c, -1)) return 10;
        ScreenModel screen;
        ConsoleWriteText(screen, "Before");
        RenderScreen(c, screen, 0);
        SuspendLocalConsole(c);
        if (IsRaw(tty)) return 11;
        ResumeLocalConsole(c);
        if (!IsRaw(tty)) return 12;
        ConsoleWriteText(screen, "After");
        RenderScreen(c, screen, 0);
        CloseLocalConsole(c);
        return 0;
    });
    ASSERT_TRUE(WIFEXITED(r.status)) << r.status;
    EXPECT_EQ(WEXITSTATUS(r.status), 0);
    // The child starts in plain colours with the cursor shown, where the door left it; after
    // it the whole screen is drawn again, not only what changed.
    const size_t suspended = r.output.find("\x1b[0m\x1b[?25h", r.output.find("Before"));
    ASSERT_NE(suspended, std::string::npos);
    const size_t redrawn = r.output.find("BeforeAfter", suspended);
    EXPECT_NE(redrawn, std::string::npos);
    // Only the close at the end moves the cursor below the door's screen.
    EXPECT_GT(r.output.find(kResetBelowFirstRow), redrawn);
}

TEST(LocalConsoleTerminal, SignalsRestoreTheTerminalAndStillEndTheProgram) {
    for (int sig : {SIGABRT, SIGSEGV, SIGINT, SIGQUIT, SIGTERM, SIGHUP}) {
        const ChildResult r = RunOnTerminal([sig](int) {
            signal(sig, SIG_DFL);  // as in a program that asked for no orderly end
            LocalConsole c;
            if (!OpenLocalConsole(c, -1)) return 10;
            ScreenModel screen;
            ConsoleWriteText(screen, "Drawn");
            RenderScreen(c, screen, 0);
            raise(sig);
            return 11;
        });
        ASSERT_TRUE(WIFSIGNALED(r.status)) << "signal " << sig << " status " << r.status;
        EXPECT_EQ(WTERMSIG(r.status), sig);
        EXPECT_PRED2(Has, r.output, kResetBelowFirstRow) << sig;
        EXPECT_TRUE(r.after.c_lflag & ICANON) << sig;
        EXPECT_TRUE(r.after.c_lflag & ECHO) << sig;
    }
}

TEST(LocalConsoleTerminal, NormalExitRestoresTheTerminal) {
    const ChildResult r = RunOnTerminal([](int) {
        static LocalConsole c;
        if (!OpenLocalConsole(c, -1)) return 10;
        std::exit(0);  // without CloseLocalConsole
    });
    ASSERT_TRUE(WIFEXITED(r.status));
    // Nothing was drawn, so the cursor stays where the shell had it.
    EXPECT_PRED2(Has, r.output, kPlainModes);
    EXPECT_PRED2(Lacks, r.output, ";1H");
    EXPECT_TRUE(r.after.c_lflag & ICANON);
}

// At the end the shell's prompt comes on the line below the door's last words, so none of
// them scrolls off a 25-row terminal; only a screen used to its last row gives a new line.
struct RestoreCase {
    const char* name;
    std::function<void(ScreenModel&)> draw;
    const char* endsWith;
};
void PrintTo(const RestoreCase& c, std::ostream* os) {
    *os << c.name;
}
class RestorePosition : public ::testing::TestWithParam<RestoreCase> {};

TEST_P(RestorePosition, TheCursorGoesBelowWhatTheScreenShows) {
    const RestoreCase& c = GetParam();
    const ChildResult r = RunOnTerminal([&c](int) {
        static LocalConsole console;
        if (!OpenLocalConsole(console, -1)) return 10;
        ScreenModel screen;
        c.draw(screen);
        RenderScreen(console, screen, 0);
        std::exit(0);  // the restore of every end, as a fatal error leaves
    });
    ASSERT_TRUE(WIFEXITED(r.status)) << r.status;
    // The terminal turns the line end into its own CR LF.
    EXPECT_PRED2(Has, r.output, std::string(kPlainModes) + c.endsWith);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, RestorePosition,
    ::testing::Values(RestoreCase{"TwoLinesEnded",
                                  [](ScreenModel& s) {
                                      ConsoleWriteText(
                                          s, "Can't find X.CFG, aborting.\r\nReturning...\r\n");
                                  },
                                  "\x1b[3;1H"},
                      RestoreCase{"CursorInMidLine",
                                  [](ScreenModel& s) { ConsoleWriteText(s, "Prompt: "); },
                                  "\x1b[2;1H"},
                      RestoreCase{"CursorAboveTheText",
                                  [](ScreenModel& s) {
                                      ConsoleWriteText(s, "1\r\n2\r\n3\r\n4\r\n5");
                                      GotoXY(s, 1, 2);
                                  },
                                  "\x1b[6;1H"},
                      RestoreCase{"ABlankBarOfColourCounts",
                                  [](ScreenModel& s) {
                                      GotoXY(s, 1, 24);
                                      s.attr = 0x70;
                                      ClearToEndOfLine(s);
                                      GotoXY(s, 1, 1);
                                  },
                                  "\x1b[25;1H"},
                      RestoreCase{"TheLastRowTaken",
                                  [](ScreenModel& s) {
                                      GotoXY(s, 1, 25);
                                      ConsoleWriteText(s, "bottom");
                                      GotoXY(s, 1, 1);
                                  },
                                  "\x1b[25;1H\r\r\n"}),
    [](const ::testing::TestParamInfo<RestoreCase>& info) { return std::string(info.param.name); });

TEST(LocalConsoleTerminal, TerminationAndHangupOnlyRaiseFlags) {
    const ChildResult r = RunOnTerminal([](int tty) {
        InstallSignalFlags();
        LocalConsole c;
        if (!OpenLocalConsole(c, -1)) return 10;
        struct sigaction sa {};
        sigaction(SIGTERM, nullptr, &sa);
        if (sa.sa_flags & SA_RESTART) return 11;  // a waiting poll() must return
        sigaction(SIGPIPE, nullptr, &sa);
        if (sa.sa_handler != SIG_IGN) return 12;
        if (TerminationRequested() || HangupSignalled()) return 13;
        raise(SIGTERM);
        if (!TerminationRequested() || HangupSignalled()) return 14;
        raise(SIGHUP);
        if (!HangupSignalled()) return 15;
        if (!IsRaw(tty)) return 16;  // the console stays until the orderly end
        ClearSignalFlags();
        if (TerminationRequested() || HangupSignalled()) return 17;
        CloseLocalConsole(c);
        return 0;
    });
    ASSERT_TRUE(WIFEXITED(r.status)) << r.status;
    EXPECT_EQ(WEXITSTATUS(r.status), 0);
}

TEST(LocalConsoleTerminal, NoTerminalMeansHeadless) {
    const pid_t pid = fork();
    if (pid == 0) {
        setsid();  // no controlling terminal at all
        LocalConsole c;
        const bool opened = OpenLocalConsole(c, -1);
        _exit(opened || LocalConsoleActive(c) ? 1 : 0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace ballotix
