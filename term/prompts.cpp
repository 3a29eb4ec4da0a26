// The key-wait loop and everything that asks the caller something. Every echo goes through
// the output channel, so the caller and the local screen see the same bytes.
#include "term/prompts.h"

#include <algorithm>

#include "base/text_helpers.h"
#include "term/colors.h"
#include "term/output.h"

namespace ballotix {

namespace {

constexpr uint8_t kBell = 7;
constexpr uint8_t kBackspace = 8;
constexpr uint8_t kLineFeed = 10;
constexpr uint8_t kReturn = 13;
constexpr uint8_t kCtrlX = 24;
// Most telnet and SSH clients send DEL for their Backspace key.
constexpr uint8_t kDelete = 127;
constexpr int kInactivitySlot = 10;
constexpr size_t kMaxPrompt = 255;
constexpr int kMaxLineText = 255;
constexpr size_t kMaxQuestion = 80;
constexpr char kErase[] = "\b \b";
constexpr char kPressAnyKey[] = "Press any key to continue...";
constexpr int kPressAnyKeyWidth = 29;  // the text and its appended blank
constexpr int kContinueWidth = 18;     // one more than the 17 visible characters

std::string WithTrailingBlank(std::string_view prompt) {
    std::string text(prompt.substr(0, kMaxPrompt));
    if (!text.empty() && text.back() != ' ') text += ' ';
    return text;
}

// Backspace in a line editor: the last character goes from the text and from the screen; on
// empty text nothing happens.
void EraseLastChar(CallerIo io, std::string& text) {
    if (text.empty()) return;
    SendText(io, kErase);
    text.pop_back();
}

void SendBackspaces(CallerIo io, int count) {
    SendText(io, std::string(static_cast<size_t>(count), '\b'));
}

// Waits for Y, N or Enter (the default); any other key rings the bell.
const char* QuestionSuffix(DefaultAnswer defaultAnswer) {
    return defaultAnswer == DefaultAnswer::kYes ? " [Y,n]: " : " [y,N]: ";
}

bool WaitYesNo(CallerIo io, DefaultAnswer defaultAnswer) {
    for (;;) {
        const uint8_t key = UpperKey(PromptKey(io, ""));
        if (key == 'Y') return true;
        if (key == 'N') return false;
        if (key == kReturn) return defaultAnswer == DefaultAnswer::kYes;
        SendChar(io, kBell);
    }
}

}  // namespace

uint8_t PromptKey(CallerIo io, std::string_view prompt) {
    Terminal& t = io.term;
    const int16_t channel = io.channel;
    SendText(io, WithTrailingBlank(prompt));
    StartStopwatch(t.stopwatch, *t.clock, kInactivitySlot);
    uint8_t key = 0;
    for (;;) {
        if (t.hooks.KeyWaitHook) t.hooks.KeyWaitHook(channel);
        // The time slice that DOS multitaskers wanted back is given to the kernel by the
        // poll() at the end of each idle pass.
        bool taken = false;
        if (LocalKeyWaiting(t.localKeys)) {
            const uint8_t local = ReadLocalKey(t.localKeys);
            if (local == 0) {
                // An extended key is the SysOp's, never an answer.
                const uint8_t scan = ReadLocalKey(t.localKeys);
                if (t.hooks.sysOpKeyHandler) t.hooks.sysOpKeyHandler(scan);
                continue;
            }
            key = local;
            taken = true;
        } else if (KeyWaiting(t, channel)) {
            taken = TakeKeyIfAny(t, channel, key);
        }
        if (taken) break;
        // Nothing there: sleep until input arrives, the line hangs up or the hook is due.
        t.waitForInput(kWaitUntilDue);
    }
    if (t.hooks.updateStatusClock) t.hooks.updateStatusClock();
    return key;
}

void DrawInputField(CallerIo io, int width) {
    Terminal& t = io.term;
    if (!t.AnsiEnabled) return;
    const std::string cell = CodeFieldBlue(t) + " ";
    for (int i = 0; i < width; ++i) SendText(io, cell);
    for (int i = 0; i < width; ++i) SendChar(io, kBackspace);
    SetColor(io, "lwhite");
}

std::string InputLine(CallerIo io, std::string_view prompt, int16_t maxLen, InputField field) {
    Terminal& t = io.term;
    const std::string shown = WithTrailingBlank(prompt);
    SendText(io, shown);
    if (field == InputField::kShown) DrawInputField(io, maxLen);
    // A line holds 255 characters at the most, whatever room the caller asks for.
    const int limit = std::min<int>(maxLen, kMaxLineText);
    std::string text;
    for (;;) {
        const uint8_t key = PromptKey(io, "");
        if (key == kReturn) break;
        if (key == kLineFeed) continue;
        if (key == kBackspace || key == kDelete) {
            EraseLastChar(io, text);
        } else if (key == kCtrlX) {
            SendLine(io, "^X" + CodeBackBlack(t));
            SendText(io, shown);
            if (field == InputField::kShown) DrawInputField(io, maxLen);
            text.clear();
        } else if (static_cast<int>(text.size()) < limit) {
            SendChar(io, key);
            text += static_cast<char>(key);
        }
    }
    SendLine(io, CodeBackBlack(t));
    return text;
}

std::string InputLineAlt(CallerIo io, std::string_view prompt, int width) {
    Terminal& t = io.term;
    const std::string shown = WithTrailingBlank(prompt);
    SendText(io, shown);
    DrawInputField(io, width);
    std::string text;
    for (;;) {
        const uint8_t key = UpperKey(PromptKey(io, ""));
        if (key == kReturn) break;
        if (key == kLineFeed) continue;
        if (key == kBackspace || key == kDelete) {
            EraseLastChar(io, text);
            continue;
        }
        if (key == kCtrlX) {
            SendLine(io, std::string(1, static_cast<char>(kCtrlX)));
            SendText(io, shown);
            text.clear();
            continue;
        }
        const bool letter = key >= 'A' && key <= 'Z';
        // After a digit 1..9 a number is being typed: a letter would make no command.
        if (letter && !text.empty() && text.back() >= '1' && text.back() <= '9') continue;
        SendChar(io, key);
        text += static_cast<char>(key);
        if (letter || key == '=') {
            SendChar(io, kReturn);
            break;
        }
    }
    SendLine(io, CodeBackBlack(t));
    return text;
}

bool AskYesNo(CallerIo io, std::string_view prompt, DefaultAnswer defaultAnswer) {
    std::string question(prompt.substr(0, kMaxQuestion));
    question += QuestionSuffix(defaultAnswer);
    SendText(io, question);
    const bool yes = WaitYesNo(io, defaultAnswer);
    SendLine(io, yes ? "Yes" : "No");
    return yes;
}

YesNoQuit AskYesNoQuit(CallerIo io, std::string_view prompt, YesNoQuit defaultAnswer) {
    // Indexed by the answer: kNo, kYes, kQuit.
    static constexpr const char* kSuffix[] = {" [y,N,quit]: ", " [Y,n,quit]: ", " [y,n,Quit]: "};
    static constexpr const char* kEcho[] = {"No", "Yes", "Quit"};
    std::string question(prompt.substr(0, kMaxQuestion));
    question += kSuffix[static_cast<int>(defaultAnswer)];
    SendText(io, question);
    for (;;) {
        const uint8_t key = UpperKey(PromptKey(io, ""));
        YesNoQuit answer;
        if (key == 'N') {
            answer = YesNoQuit::kNo;
        } else if (key == 'Y') {
            answer = YesNoQuit::kYes;
        } else if (key == 'Q') {
            answer = YesNoQuit::kQuit;
        } else if (key == kReturn) {
            answer = defaultAnswer;
        } else {
            SendChar(io, kBell);
            continue;
        }
        SendLine(io, kEcho[static_cast<int>(answer)]);
        return answer;
    }
}

bool AskContinue(CallerIo io, DefaultAnswer defaultAnswer) {
    SendText(io, CodeLWhite(io.term) + "Continue?" + QuestionSuffix(defaultAnswer));
    const bool yes = WaitYesNo(io, defaultAnswer);
    // The next output overwrites the question.
    SendBackspaces(io, kContinueWidth);
    return yes;
}

void PressAnyKey(CallerIo io) {
    SendLine(io, "");
    SetColor(io, "lmagenta");
    PromptKey(io, kPressAnyKey);
    SendBackspaces(io, kPressAnyKeyWidth);
}

bool AskAbort(CallerIo io, std::string_view verb, AbortQuestion question) {
    SendLine(io, "");
    SetColor(io, "lwhite");
    if (question == AbortQuestion::kSkip) return true;
    return AskYesNo(io, "Abort " + std::string(verb.substr(0, kMaxQuestion)) + " this booth?",
                    DefaultAnswer::kNo);
}

}  // namespace ballotix
