#include "tests/harness/session_harness.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "base/process_signals.h"
#include "base/stopwatch.h"
#include "door/startup.h"
#include "term/channel.h"
#include "term/local_console.h"

namespace ballotix::test {

namespace {

std::string CurrentDirectory() {
    char buffer[PATH_MAX];
    if (getcwd(buffer, sizeof buffer) == nullptr) return "/";
    return buffer;
}

}  // namespace

ScratchDir::ScratchDir() : previousCwd_(CurrentDirectory()) {
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    // mkdtemp replaces the X characters in place, so pattern holds the real directory name
    // afterwards.
    std::string pattern = (base / "ballotix-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        // ADD_FAILURE only records the failure; without the abort the session would go on and
        // write its files into the directory the tests were started from.
        ADD_FAILURE() << "mkdtemp failed: errno " << errno;
        abort();
    }
    path_ = pattern;
    if (chdir(path_.c_str()) != 0) {
        ADD_FAILURE() << "chdir to " << path_ << " failed: errno " << errno;
        abort();
    }
}

ScratchDir::~ScratchDir() {
    if (chdir(previousCwd_.c_str()) != 0) {
        // Nothing sensible left to do; the tree is still removed below.
    }
    // With an error_code, remove_all reports file errors instead of throwing; an exception leaving
    // this destructor would end the process.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void ScratchDir::WriteLines(std::string_view name, const std::vector<std::string>& lines) const {
    std::string bytes;
    for (const std::string& line : lines) {
        bytes += line;
        bytes += "\r\n";
    }
    WriteRaw(name, bytes);
}

void ScratchDir::WriteRaw(std::string_view name, std::string_view bytes) const {
    const std::filesystem::path target = std::filesystem::path(path_) / std::string(name);
    std::filesystem::create_directories(target.parent_path());
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) ADD_FAILURE() << "could not write " << target;
}

// A missing file and an empty one both give an empty string; Exists tells them apart.
std::string ScratchDir::Read(std::string_view name) const {
    std::ifstream in(std::filesystem::path(path_) / std::string(name), std::ios::binary);
    if (!in) return "";
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool ScratchDir::Exists(std::string_view name) const {
    std::error_code ignored;
    return std::filesystem::exists(std::filesystem::path(path_) / std::string(name), ignored);
}

SessionHarness::SessionHarness() {
    // Flags a previous session of this process raised must not end this one.
    ClearSignalFlags();
    InitDoorContext(ctx, clock);
    InstallTestPortDriver(ctx.term, port);
    InstallScript(ctx.term, clock, port, script);
    // The script's hook is copied before being replaced, so this must follow InstallScript. The
    // screen is taken before the key arrives, and only changes are kept: waits showing A, A, B, A
    // record A, B, A.
    auto scripted = ctx.term.waitForInput;
    ctx.term.waitForInput = [this, scripted](int maxMs) {
        std::string now = ScreenText();
        if (screens.empty() || screens.back() != now) screens.push_back(std::move(now));
        scripted(maxMs);
    };
}

int SessionHarness::Run(const std::vector<std::string>& args) {
    return RunDoorToExit(ctx, args);
}

int SessionHarness::Call(const std::function<void()>& body) {
    return RunToExit(ctx, body);
}

// Type picks the side when a key is queued, so keys typed before this call stay local; connect
// first, then script the caller's keys.
void SessionHarness::ConnectCaller(const std::string& name, int32_t accessLevel,
                                   int16_t timeLimit) {
    Terminal& t = ctx.term;
    t.LocalMode = false;
    t.CurrentChannel = 1;
    script.typeLocally = false;
    if (!OpenChannel(t, 1)) ADD_FAILURE() << "the test port did not open";
    ctx.portOpen = true;
    ctx.caller.name = name;
    ctx.caller.accessLevel = accessLevel;
    ctx.caller.timeLimit = timeLimit;
    StartStopwatch(t.stopwatch, clock, 1);
}

std::string SessionHarness::ScreenText() const {
    std::string text;
    for (int row = 1; row <= kScreenRows; ++row) {
        if (row > 1) text += '\n';
        text += RowText(ctx.term.screen, row);
    }
    return text;
}

// Output after the last key wait is not in screens yet, so the current screen is added. It may
// repeat the last entry, which matters when counting matches.
std::string SessionHarness::ScreenHistory() const {
    std::string all;
    for (const std::string& screen : screens) all += screen + "\n";
    return all + ScreenText();
}

void WriteSampleConfig(const ScratchDir& dir,
                       const std::vector<std::pair<std::string, std::string>>& booths) {
    // Blank entries hold their place in the sequence. Two booths give a count line of 2 and four
    // more lines, 13 in all.
    std::vector<std::string> lines = {
        "2",           // BBS type: RBBS/QuickBBS
        "1",           // COM port
        "100",         // SysOp level
        "",            // data path: the current directory
        "",            // log file: BALLOTIX.LOG
        "Test Board",  // BBS name
        "TEST SYSOP",  // SysOp name
        "0",           // reserved
        std::to_string(booths.size()),
    };
    for (const auto& [fileName, description] : booths) {
        lines.push_back(fileName);
        lines.push_back(description);
    }
    dir.WriteLines("BALLOTIX.CFG", lines);
    dir.WriteLines("BLOXLEV.INF", {"Vote level", "0", "List level", "0", "Results level", "0",
                                   "Edit level", "0", "Create level", "0", "Delete level", "0"});
}

}  // namespace ballotix::test
