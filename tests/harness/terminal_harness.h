#pragma once
// Runs terminal-layer code in-process with a fake clock, scripted keys and a capture of the
// bytes sent to the caller and of the local screen model.
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "base/clock.h"
#include "term/terminal.h"
#include "tests/harness/test_port.h"

namespace ballotix::test {

// Exit code the harness halts with when the code under test waits for a key and the script
// has none left (after kIdleWaitLimit idle waits), so a wrong test fails instead of hanging.
constexpr int kScriptExhausted = 250;
constexpr int kIdleWaitLimit = 20000;

// A scripted key: a byte typed by the remote caller, a byte typed locally, or an extended
// local key (0 + scan code).
struct ScriptKey {
    enum class Source { kRemote, kLocal, kLocalExtended } source;
    uint8_t value;
};

// Feeds the script one key per wait: whenever the code under test finds nothing waiting and
// calls waitForInput, the next scripted key is delivered; with nothing scripted the fake
// clock advances by the wait's maximum instead.
struct KeyScript {
    std::deque<ScriptKey> keys;
    int idleWaits = 0;
    // Remote bytes in local mode are not read by the door, so Type() picks the side.
    bool typeLocally = true;
    void Type(std::string_view text);  // each byte, on the typing side
    void TypeRemote(std::string_view text);
    void TypeLocal(std::string_view text);
    void PressExtended(uint8_t scanCode);  // a local function/Alt key
    // Lets the fake clock run for ms before the next key is delivered.
    void Pause(int64_t ms);
    std::deque<int64_t> pauses;  // parallel to keys: ms to wait before delivering each
    // A pause given after the last key so far: it goes to the next key typed, or, when none
    // comes, the clock runs for it before the idle waits begin.
    int64_t nextPause = 0;
};

// Installs waitForInput on t so that it serves the script and advances the clock.
void InstallScript(Terminal& t, FakeClock& clock, TestPort& port, KeyScript& script);

struct TerminalHarness {
    FakeClock clock{LocalDateTime{1994, 1, 5, 13, 7, 0, 0}};
    Terminal term;
    TestPort port;
    KeyScript script;
    // Local mode off, a test port open on channel 1, ANSI on, local display on.
    TerminalHarness();
    // Everything the caller received so far; clears the capture.
    std::string TakeSent();
};

// Printable form of bytes for failure messages: ESC as \e, CR LF as \r\n, others \xNN.
std::string Visible(std::string_view bytes);

}  // namespace ballotix::test
