#pragma once
// In-process runs of the setup's screens: a fake clock, a temporary current directory, and a
// script of keys and mouse clicks served whenever the setup waits for input. The screen model
// is what the tests read.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/clock.h"
#include "base/halt.h"
#include "setup/setup_context.h"
#include "setup/setup_screens.h"
#include "setup/ui_input.h"
#include "term/local_keys.h"
#include "tests/harness/door_test_util.h"
#include "tests/harness/session_harness.h"

namespace ballotix::test {

// The code a run ends with when the script has nothing more to give.
constexpr int kScriptEnded = 99;

struct SetupHarness {
    ScratchDir dir;
    FakeClock clock{LocalDateTime{1994, 1, 5, 13, 7, 0, 0}};
    std::unique_ptr<SetupContext> ctx = std::make_unique<SetupContext>();
    std::deque<InputEvent> script;
    // The screen as it stood at every wait for input, oldest first.
    std::vector<ScreenModel> waits;
    // Runs at every wait before the next input is served, with the number of the wait.
    std::function<void(size_t)> onWait;

    SetupHarness() {
        InitSetupContext(*ctx, clock);
        ctx->ui.term.waitForInput = [this](int) { Serve(); };
    }

    void Serve() {
        waits.push_back(ctx->ui.term.screen);
        if (onWait) onWait(waits.size() - 1);
        if (script.empty()) Halt(kScriptEnded);
        const InputEvent event = script.front();
        script.pop_front();
        if (event.kind == InputKind::kClick) {
            ctx->ui.term.console.decoder.clicks.push_back(event.click);
        } else {
            PushKeyWord(ctx->ui.term.localKeys, event.key);
        }
    }

    void Keys(std::initializer_list<uint16_t> keys) {
        for (uint16_t key : keys) script.push_back(InputEvent{InputKind::kKey, key, {}});
    }
    void Type(std::string_view text) {
        for (char c : text) {
            script.push_back(InputEvent{InputKind::kKey, static_cast<uint8_t>(c), {}});
        }
    }
    void Click(int x, int y) { script.push_back(InputEvent{InputKind::kClick, 0, {x, y}}); }

    // Runs body to its end; the exit code of a halt, kScriptEnded, or -1 when body returned.
    int Call(const std::function<void()>& body) {
        try {
            body();
        } catch (const ProgramHalt& halt) {
            return halt.code;
        } catch (const RunError& error) {
            ADD_FAILURE() << "run-time error " << error.number;
            return -2;
        }
        return -1;
    }

    ScreenModel& Screen() { return ctx->ui.term.screen; }
    std::string Row(int y) const { return RowText(ctx->ui.term.screen, y); }
    // The first wait whose screen shows text somewhere; nullptr when none did.
    const ScreenModel* WaitShowing(std::string_view text) const {
        for (const ScreenModel& s : waits) {
            for (int y = 1; y <= kScreenRows; ++y) {
                if (RowText(s, y).find(text) != std::string::npos) return &s;
            }
        }
        return nullptr;
    }
};

inline bool ScreenShows(const ScreenModel& s, std::string_view text) {
    for (int y = 1; y <= kScreenRows; ++y) {
        if (RowText(s, y).find(text) != std::string::npos) return true;
    }
    return false;
}

inline std::string ScreenText(const ScreenModel& s) {
    std::string text;
    for (int y = 1; y <= kScreenRows; ++y) text += RowText(s, y) + "\n";
    return text;
}

// The text of cells x..x+length-1 of row y.
inline std::string Cells(const ScreenModel& s, int x, int y, int length) {
    std::string text;
    for (int i = 0; i < length; ++i) text += static_cast<char>(CellAt(s, x + i, y).ch);
    return text;
}

// A configuration file as SaveConfigFile writes it: the data lines, an empty line, the comment
// block and an empty line, all with CR LF.
inline std::string SavedConfigText(const std::vector<std::string>& dataLines) {
    std::string text;
    for (const std::string& line : dataLines) text += line + "\r\n";
    text += "\r\n";
    for (const std::string& line : ConfigCommentBlock()) text += line + "\r\n";
    text += "\r\n";
    return text;
}

}  // namespace ballotix::test
