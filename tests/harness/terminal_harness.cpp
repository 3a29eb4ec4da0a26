#include "tests/harness/terminal_harness.h"

#include <algorithm>
#include <cstdio>

#include "base/halt.h"
#include "term/channel.h"

namespace ballotix::test {

namespace {

void Add(KeyScript& s, ScriptKey::Source source, uint8_t value) {
    s.keys.push_back(ScriptKey{source, value});
    s.pauses.push_back(s.nextPause);
    s.nextPause = 0;
}

void AddText(KeyScript& s, ScriptKey::Source source, std::string_view text) {
    for (const char c : text) Add(s, source, static_cast<uint8_t>(c));
}

void Deliver(Terminal& t, TestPort& port, const ScriptKey& key) {
    switch (key.source) {
        case ScriptKey::Source::kRemote:
            port.incoming.push_back(key.value);
            break;
        case ScriptKey::Source::kLocal:
            PushKeyWord(t.localKeys, key.value);
            break;
        case ScriptKey::Source::kLocalExtended:
            PushExtendedKey(t.localKeys, key.value);
            break;
    }
}

// One wait of the code under test: the clock runs, and at most one scripted key arrives.
void ServeWait(Terminal& t, FakeClock& clock, TestPort& port, KeyScript& s, int maxMs) {
    FlushOutput(t);
    // A wait until the door's next deadline runs the fake clock a second at a time, so the
    // scripted pauses and the watchdog see time pass in small steps.
    const int64_t slice = maxMs == kWaitUntilDue ? 1000 : std::max(maxMs, 1);
    if (!s.keys.empty()) {
        // Pauses run in slices of the wait, so whatever checks the clock between waits sees
        // the time pass as it would.
        int64_t& pause = s.pauses.front();
        if (pause > 0) {
            const int64_t step = std::min(pause, slice);
            clock.Advance(step);
            pause -= step;
            if (pause > 0) return;
        }
        const ScriptKey key = s.keys.front();
        s.keys.pop_front();
        s.pauses.pop_front();
        s.idleWaits = 0;
        Deliver(t, port, key);
        return;
    }
    if (s.nextPause > 0) {
        const int64_t step = std::min(s.nextPause, slice);
        clock.Advance(step);
        s.nextPause -= step;
        return;
    }
    clock.Advance(slice);
    if (++s.idleWaits >= kIdleWaitLimit) Halt(kScriptExhausted);
}

}  // namespace

void KeyScript::Type(std::string_view text) {
    AddText(*this, typeLocally ? ScriptKey::Source::kLocal : ScriptKey::Source::kRemote, text);
}

void KeyScript::TypeRemote(std::string_view text) {
    AddText(*this, ScriptKey::Source::kRemote, text);
}

void KeyScript::TypeLocal(std::string_view text) {
    AddText(*this, ScriptKey::Source::kLocal, text);
}

void KeyScript::PressExtended(uint8_t scanCode) {
    Add(*this, ScriptKey::Source::kLocalExtended, scanCode);
}

void KeyScript::Pause(int64_t ms) {
    if (ms > 0) nextPause += ms;
}

void InstallScript(Terminal& t, FakeClock& clock, TestPort& port, KeyScript& script) {
    t.waitForInput = [&t, &clock, &port, &script](int maxMs) {
        ServeWait(t, clock, port, script, maxMs);
    };
}

TerminalHarness::TerminalHarness() {
    InitTerminal(term, clock);
    term.LocalMode = false;
    term.LocalDisplay = true;
    term.AnsiEnabled = true;
    term.CurrentChannel = 1;
    InstallTestPortDriver(term, port);
    InstallScript(term, clock, port, script);
    // Not in local mode: what the harness types comes from the caller.
    script.typeLocally = false;
    OpenChannel(term, 1);
}

std::string TerminalHarness::TakeSent() {
    std::string sent;
    sent.swap(port.sent);
    return sent;
}

std::string Visible(std::string_view bytes) {
    std::string out;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const auto ch = static_cast<uint8_t>(bytes[i]);
        if (ch == 27) {
            out += "\\e";
        } else if (ch == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
            out += "\\r\\n";
            ++i;
        } else if (ch == '\\') {
            out += "\\\\";
        } else if (ch >= 32 && ch < 127) {
            out += static_cast<char>(ch);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", ch);
            out += hex;
        }
    }
    return out;
}

}  // namespace ballotix::test
