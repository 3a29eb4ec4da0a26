#pragma once
// Runs a whole door session in-process: a temporary working and data directory, a fake
// clock, scripted keys, and the exit code, bytes, screen and files afterwards.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "door/session/door_context.h"
#include "tests/harness/terminal_harness.h"

namespace ballotix::test {

// A fresh temporary directory, made the current directory for the harness's lifetime and
// removed afterwards.
class ScratchDir {
  public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::string& path() const { return path_; }
    // Writes a file relative to the directory; lines are joined with CR LF and end with one.
    void WriteLines(std::string_view name, const std::vector<std::string>& lines) const;
    void WriteRaw(std::string_view name, std::string_view bytes) const;
    std::string Read(std::string_view name) const;  // "" when missing
    bool Exists(std::string_view name) const;

  private:
    std::string path_;
    std::string previousCwd_;
};

struct SessionHarness {
    ScratchDir dir;
    FakeClock clock{LocalDateTime{1994, 1, 5, 13, 7, 0, 0}};
    DoorContext ctx;
    TestPort port;
    KeyScript script;
    SessionHarness();
    // Runs the door with the arguments (after the program name) to its end.
    int Run(const std::vector<std::string>& args);
    // Runs any part of a session to its end as the door does (exit procedures included) and
    // gives the exit code; 0 when body returns. Install hooks first if the part needs them
    // (InstallSessionHooks of door/startup.h).
    int Call(const std::function<void()>& body);
    // A caller on the line as after a remote start-up: local mode off, the test port open on
    // channel 1 (port-open flag set), the script typing on the caller's side, the caller's
    // name, level and time limit, the session stopwatch started now.
    void ConnectCaller(const std::string& name, int32_t accessLevel, int16_t timeLimit = 60);

    // The local screen's text (rows 1..25, trailing blanks removed, joined by "\n") now, and
    // as it was at every key wait where it had changed since the previous one: output that
    // has scrolled away by the end of a session can still be checked.
    std::string ScreenText() const;
    std::vector<std::string> screens;
    // The whole recorded screen history joined, for "was it ever shown" checks.
    std::string ScreenHistory() const;
};

// A small sample configuration in `dir`: BALLOTIX.CFG of BBS type 2, data path empty, the
// level file with all six levels at 0, and the booths given (file name, description).
void WriteSampleConfig(const ScratchDir& dir,
                       const std::vector<std::pair<std::string, std::string>>& booths);

}  // namespace ballotix::test
