#pragma once
// Runs a whole door session in-process: a temporary working and data directory, a fake
// clock, scripted keys, and the exit code, bytes, screen and files afterwards.
#include <string>
#include <string_view>
#include <vector>

#include "door/door_context.h"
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
};

// A small sample configuration in `dir`: BALLOTIX.CFG of BBS type 2, data path empty, the
// level file with all six levels at 0, and the booths given (file name, description).
void WriteSampleConfig(const ScratchDir& dir,
                       const std::vector<std::pair<std::string, std::string>>& booths);

}  // namespace ballotix::test
