// Typing an explanation, and the line editor around it. The text in memory is what the
// caller typed; control characters are left out only when it is written (see
// WriteExplanationFile), so the wrap works on what the screen shows.
#include "door/manage/explanation_editor.h"

#include <string>

#include "base/text_file.h"
#include "base/text_helpers.h"
#include "term/caller_io.h"
#include "term/colors.h"
#include "term/output.h"
#include "term/prompts.h"

namespace ballotix {
namespace {

constexpr uint8_t kBackspace = 8;
// Most telnet and SSH clients send DEL for their Backspace key, as the line editors know.
constexpr uint8_t kDelete = 127;
constexpr uint8_t kLineFeed = 10;
constexpr uint8_t kReturn = 13;
// A line wraps as soon as it holds this many characters. Keep it at or below kExplanationLineWidth
// (76): typing adds nothing past 76, so with a larger value the wrap would never start.
constexpr size_t kWrapColumn = 75;
// Width given to InputLine for a typed answer. The commands cut the answer again: search and
// replacement strings to 75 characters, whole new lines to 74.
constexpr int16_t kTypedLineWidth = 76;
constexpr size_t kSearchWidth = 75;
constexpr size_t kNewLineWidth = 74;
constexpr size_t kReplacedLineHeld = 80;
// Cursor left, a blank over the character, cursor left again: takes one character off the screen.
constexpr char kErase[] = "\b \b";

uint8_t Key(CallerIo io, std::string_view prompt) {
    return PromptKey(io, prompt);
}
std::string Input(CallerIo io, std::string_view prompt) {
    return InputLine(io, prompt, kTypedLineWidth, InputField::kShown);
}

std::string LinePrompt(int n) {
    return IntToStr(n) + "> ";
}

// Moves the end of a full line to the next one, at the last blank or hyphen up to column 75;
// a blank at the break is not kept, a hyphen stays.
void WrapLine(CallerIo io, ExplanationText& text, int16_t& current) {
    std::string& line = text.lines[current];
    size_t p = kWrapColumn;
    while (p >= 1 && line[p - 1] != ' ' && line[p - 1] != '-') --p;
    if (p == 0) p = kWrapColumn;
    const std::string moved = line.substr(p);
    line.resize(line[p - 1] == ' ' ? p - 1 : p);
    for (size_t i = 0; i < moved.size(); ++i) SendText(io, kErase);
    ++current;
    text.lines[current] = moved;
    SendLine(io, "");
    SendText(io, LinePrompt(current) + moved);
}

void ShowLineReads(CallerIo io, const ExplanationText& text, int16_t n) {
    Terminal& t = io.term;
    SendLine(io, "");
    SendLine(io, CodeLGreen(t) + "Line #" + IntToStr(n) + " reads:");
    SendLine(io, CodeLCyan(t) + text.lines[n]);
    SendLine(io, "");
}

// The number prompt of a line command: the line number, 0 to end the command, or -1 to ask
// again (after an empty, invalid or unlisted answer).
constexpr int16_t kAskAgain = -1;
int16_t ChooseLine(CallerIo io, const ExplanationText& text, std::string_view verb,
                   NumberMessages messages) {
    const int32_t n = ReadNumberInRange(
        io, "Enter line to " + std::string(verb) + " [1-" + IntToStr(text.count) + ", 0=Quit]: ",
        EmptyAnswer::kAllowed, 0, text.count, messages);
    if (n == 0) return 0;
    if (n < 1 || n > text.count) return kAskAgain;
    return static_cast<int16_t>(n);
}

void ListText(CallerIo io, const ExplanationText& text) {
    SetColor(io, "lcyan");
    for (int i = 1; i <= text.count; ++i) SendLine(io, LinePrompt(i) + text.lines[i]);
    SendLine(io, "");
    PressAnyKey(io);
}

void SaveText(CallerIo io, std::string_view fileName, const ExplanationText& text) {
    Terminal& t = io.term;
    bool overwrite = true;
    if (FileExists(fileName)) {
        overwrite = AskYesNo(io, CodeLWhite(t) + "This description already exist! Overwrite it?",
                             DefaultAnswer::kYes);
    }
    if (!overwrite) return;
    SetColor(io, "lblue");
    SendText(io, "Writing file " + std::string(fileName) + "...");
    WriteExplanationFile(fileName, text);
    SetColor(io, "lred");
    SendLine(io, "Finished!");
}

}  // namespace

void EnterExplanationText(CallerIo io, ExplanationText& text, EntryMode mode, int16_t startLine) {
    const bool continuing = mode == EntryMode::kContinue;
    if (continuing && text.count == 0) startLine = 1;
    if (startLine < 1) startLine = 1;
    if (startLine > kMaxExplanationLines) startLine = kMaxExplanationLines;
    if (!continuing) text.lines[startLine].clear();
    int16_t current = startLine;
    bool done = false;

    SetColor(io, "lgreen");
    SendLine(io, "");
    SendLine(io, "");
    SendLine(io, "Enter your explanation now. You may have up to 76 characters per line");
    SendLine(io, "and up to 99 lines of text. Your words will wrap automatically.");
    SendLine(io, "Enter a blank line to end.");
    SendLine(io, "");
    SetColor(io, "lcyan");
    if (continuing && current > 1) SendLine(io, LinePrompt(current - 1) + text.lines[current - 1]);
    SendText(io, LinePrompt(current) + text.lines[current]);

    uint8_t key = Key(io, "");
    for (;;) {
        if (done) {
            text.count = static_cast<int16_t>(current - 2);
            return;
        }
        if (current > kMaxExplanationLines) {
            text.count = kMaxExplanationLines;
            return;
        }
        text.lines[current + 1].clear();
        std::string& line = text.lines[current];
        if (key == kBackspace || key == kDelete) {
            if (!line.empty()) {
                SendText(io, "\b");
                SendText(io, " ");
                SendText(io, "\b");
                line.pop_back();
            }
        } else if (key == 0) {
            Key(io, "");
        } else if (key == kReturn) {
            if (line.empty()) done = true;
            ++current;
            SendLine(io, "");
            SendText(io, LinePrompt(current));
        } else if (key == kLineFeed) {
            // The second half of a CR LF line end, as line input takes it.
        } else if (current == kMaxExplanationLines) {
            // The last line does not wrap, there being no line 100: it fills up to 76
            // characters and further keys are dropped unseen.
            if (line.size() < kExplanationLineWidth) {
                SendChar(io, key);
                line += static_cast<char>(key);
            }
        } else {
            SendChar(io, key);
            if (line.size() < kExplanationLineWidth) line += static_cast<char>(key);
            if (line.size() >= kWrapColumn) WrapLine(io, text, current);
        }
        if (!done) key = Key(io, "");
    }
}

void LoadExplanation(CallerIo io, std::string_view fileName, ExplanationText& text) {
    Terminal& t = io.term;
    if (!FileExists(fileName)) {
        SetColor(io, "lred");
        SendLine(io, "File " + UpperCase(fileName) + " not found.");
        return;
    }
    SetColor(io, "lwhite");
    SendText(io, "Loading document...");
    const ExplanationRead read = ReadExplanationFile(fileName);
    text = read.text;
    SendLine(io, "OK.");
    if (read.skippedLines > 0) {
        SendLine(io, CodeLRed(t) + "Only the first 99 lines were loaded; " +
                         IntToStr(read.skippedLines) + " more are left out.");
    }
}

void ExplanationEditor(CallerIo io, std::string_view fileName, ExplanationText& text,
                       NumberMessages messages) {
    bool quit = false;
    while (!quit) {
        SendLine(io, "");
        SendLine(io, "");
        SetColor(io, "lgreen");
        SendLine(io, "<E>dit a line           <D>elete a line         <I>sert a line");
        SendLine(io, "<L>ist                  <C>ontinue              <R>eplace a line");
        SendLine(io, "<S>ave (write to disk)  <A>bort (quit)");
        SendLine(io, "");
        SetColor(io, "lwhite");
        const uint8_t key = UpperKey(Key(io, "Edit Explanation Command: "));
        const std::string keyText(1, static_cast<char>(key));
        SendLine(io, keyText);
        SendLine(io, "");
        switch (key) {
            case 'L':
                ListText(io, text);
                break;
            case 'C':
                EnterExplanationText(io, text, EntryMode::kContinue, text.count);
                break;
            case 'A':
                quit = AskYesNo(io, "Abort this explanation?", DefaultAnswer::kNo);
                break;
            case 'E':
                EditLineCommand(io, text, messages);
                break;
            case 'D':
                DeleteLineCommand(io, text, messages);
                break;
            case 'R':
                ReplaceLineCommand(io, text, messages);
                break;
            case 'I':
                InsertLineCommand(io, text, messages);
                break;
            case 'S':
                SaveText(io, fileName, text);
                quit = true;
                break;
            default:
                SetColor(io, "lred");
                SendLine(io, "");
                SendLine(io, "(" + keyText + ") not understood!");
                break;
        }
    }
}

void EditLineCommand(CallerIo io, ExplanationText& text, NumberMessages messages) {
    for (;;) {
        SendLine(io, "");
        SetColor(io, "lwhite");
        SendLine(io, "Edit a line: lets you replace a string in a chosen line.");
        SendLine(io, "");
        const int16_t n = ChooseLine(io, text, "edit", messages);
        if (n == 0) return;
        if (n == kAskAgain) continue;
        ShowLineReads(io, text, n);
        SetColor(io, "lwhite");
        SendLine(io, "Enter string to replace:");
        const std::string search = CutText(Input(io, ">"), kSearchWidth);
        if (search.empty()) return;
        SetColor(io, "lwhite");
        SendLine(io, "Enter replacement string: ");
        const std::string replacement = CutText(Input(io, "> "), kSearchWidth);
        ReplaceInLine(io, text, n, search, replacement);
        if (replacement.empty()) return;
    }
}

bool ReplaceInLine(CallerIo io, ExplanationText& text, int16_t n, std::string_view search,
                   std::string_view replacement) {
    Terminal& t = io.term;
    std::string& line = text.lines[n];
    const size_t p = search.empty() ? std::string::npos : line.find(search);
    if (p == std::string::npos) {
        SendLine(io, CodeLRed(t) + "String not found!");
        return false;
    }
    std::string changed = line.substr(0, p);
    changed += replacement;
    changed += line.substr(p + search.size());
    changed = CutText(changed, kReplacedLineHeld);
    SendLine(io, "");
    SendLine(io, CodeLCyan(t) + "New Line:");
    SendLine(io, CodeLGreen(t) + changed);
    line = CutText(changed, kExplanationLineWidth);
    return true;
}

void DeleteLineCommand(CallerIo io, ExplanationText& text, NumberMessages messages) {
    Terminal& t = io.term;
    for (;;) {
        SendLine(io, "");
        SetColor(io, "lwhite");
        const int16_t n = ChooseLine(io, text, "delete", messages);
        if (n == 0) return;
        if (n == kAskAgain) continue;
        ShowLineReads(io, text, n);
        if (AskYesNo(io, CodeLWhite(t) + "Are you sure you want to delete it?",
                     DefaultAnswer::kNo)) {
            RemoveLine(text, n);
        }
    }
}

void RemoveLine(ExplanationText& text, int16_t n) {
    if (n < 1 || n > text.count) return;
    for (int i = n; i < text.count; ++i) text.lines[i] = std::move(text.lines[i + 1]);
    // The last entry is moved from, or is the deleted line itself. If it kept its text, deleting
    // the only line and then choosing Continue would bring that line back.
    text.lines[text.count].clear();
    --text.count;
}

void ReplaceLineCommand(CallerIo io, ExplanationText& text, NumberMessages messages) {
    for (;;) {
        SendLine(io, "");
        SetColor(io, "lwhite");
        const int16_t n = ChooseLine(io, text, "replace", messages);
        if (n == 0) return;
        if (n == kAskAgain) continue;
        ShowLineReads(io, text, n);
        SetColor(io, "lwhite");
        SendLine(io, "Enter Replacement Line:");
        const std::string replacement = CutText(Input(io, ">"), kNewLineWidth);
        if (replacement.empty()) return;
        SendLine(io, "");
        text.lines[n] = replacement;
    }
}

void InsertLineCommand(CallerIo io, ExplanationText& text, NumberMessages messages) {
    Terminal& t = io.term;
    for (;;) {
        SendLine(io, "");
        SetColor(io, "lwhite");
        if (text.count >= kMaxExplanationLines) {
            // Every line is in use: an insert would push the last one out.
            SendLine(io, CodeLRed(t) +
                             "The explanation holds 99 lines already; no line can be "
                             "inserted.");
            return;
        }
        const int16_t n = ChooseLine(io, text, "insert", messages);
        if (n == 0) return;
        if (n == kAskAgain) continue;
        SendLine(io, "");
        SendLine(io, CodeLWhite(t) + "Enter line to insert:");
        const std::string inserted = CutText(Input(io, ">"), kNewLineWidth);
        if (inserted.empty()) return;
        SendLine(io, "");
        ++text.count;
        for (int i = text.count; i > n; --i) text.lines[i] = std::move(text.lines[i - 1]);
        text.lines[n] = inserted;
    }
}

}  // namespace ballotix
