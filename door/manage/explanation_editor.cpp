// Typing an explanation, and the line editor around it. The text in memory is what the
// caller typed; control characters are left out only when it is written (see
// WriteExplanationFile), so the wrap works on what the screen shows.
#include "door/manage/explanation_editor.h"

#include <string>

#include "base/text_file.h"
#include "base/text_helpers.h"
#include "door/session/door_context.h"
#include "door/voting/caller_line.h"
#include "term/caller_io.h"
#include "term/output.h"
#include "term/prompts.h"

namespace ballotix {
namespace {

constexpr uint8_t kBackspace = 8;
// Most telnet and SSH clients send DEL for their Backspace key, as the line editors know.
constexpr uint8_t kDelete = 127;
constexpr uint8_t kLineFeed = 10;
constexpr uint8_t kReturn = 13;
constexpr size_t kWrapColumn = 75;
constexpr int16_t kTypedLineWidth = 76;
constexpr size_t kSearchWidth = 75;
constexpr size_t kNewLineWidth = 74;
constexpr size_t kReplacedLineHeld = 80;
constexpr char kErase[] = "\b \b";

uint8_t Key(DoorContext& ctx, std::string_view prompt) {
    return PromptKey(CallerIoOf(ctx.term), prompt);
}
std::string Input(DoorContext& ctx, std::string_view prompt) {
    return InputLine(CallerIoOf(ctx.term), prompt, kTypedLineWidth, InputField::kShown);
}

std::string LinePrompt(int n) {
    return IntToStr(n) + "> ";
}

// Moves the end of a full line to the next one, at the last blank or hyphen up to column 75;
// a blank at the break is not kept, a hyphen stays.
void WrapLine(DoorContext& ctx, ExplanationText& text, int16_t& current) {
    std::string& line = text.lines[current];
    size_t p = kWrapColumn;
    while (p >= 1 && line[p - 1] != ' ' && line[p - 1] != '-') --p;
    if (p == 0) p = kWrapColumn;
    const std::string moved = line.substr(p);
    line.resize(line[p - 1] == ' ' ? p - 1 : p);
    for (size_t i = 0; i < moved.size(); ++i) CallerText(ctx, kErase);
    ++current;
    text.lines[current] = moved;
    CallerLine(ctx, "");
    CallerText(ctx, LinePrompt(current) + moved);
}

void ShowLineReads(DoorContext& ctx, const ExplanationText& text, int16_t n) {
    Terminal& t = ctx.term;
    CallerLine(ctx, "");
    CallerLine(ctx, CodeLGreen(t) + "Line #" + IntToStr(n) + " reads:");
    CallerLine(ctx, CodeLCyan(t) + text.lines[n]);
    CallerLine(ctx, "");
}

// The number prompt of a line command: the line number, 0 to end the command, or -1 to ask
// again (after an empty, invalid or unlisted answer).
constexpr int16_t kAskAgain = -1;
int16_t ChooseLine(DoorContext& ctx, const ExplanationText& text, std::string_view verb,
                   NumberMessages messages) {
    const int32_t n = ReadNumberInRange(
        ctx, "Enter line to " + std::string(verb) + " [1-" + IntToStr(text.count) + ", 0=Quit]: ",
        EmptyAnswer::kAllowed, 0, text.count, messages);
    if (n == 0) return 0;
    if (n < 1 || n > text.count) return kAskAgain;
    return static_cast<int16_t>(n);
}

void ListText(DoorContext& ctx, const ExplanationText& text) {
    CallerColor(ctx, "lcyan");
    for (int i = 1; i <= text.count; ++i) CallerLine(ctx, LinePrompt(i) + text.lines[i]);
    CallerLine(ctx, "");
    PressAnyKey(CallerIoOf(ctx.term));
}

void SaveText(DoorContext& ctx, std::string_view fileName, const ExplanationText& text) {
    Terminal& t = ctx.term;
    bool overwrite = true;
    if (FileExists(fileName)) {
        overwrite =
            AskYesNo(CallerIoOf(t), CodeLWhite(t) + "This description already exist! Overwrite it?",
                     DefaultAnswer::kYes);
    }
    if (!overwrite) return;
    CallerColor(ctx, "lblue");
    CallerText(ctx, "Writing file " + std::string(fileName) + "...");
    WriteExplanationFile(fileName, text);
    CallerColor(ctx, "lred");
    CallerLine(ctx, "Finished!");
}

}  // namespace

void EnterExplanationText(DoorContext& ctx, ExplanationText& text, EntryMode mode,
                          int16_t startLine) {
    const bool continuing = mode == EntryMode::kContinue;
    if (continuing && text.count == 0) startLine = 1;
    if (startLine < 1) startLine = 1;
    if (startLine > kMaxExplanationLines) startLine = kMaxExplanationLines;
    if (!continuing) text.lines[startLine].clear();
    int16_t current = startLine;
    bool done = false;

    CallerColor(ctx, "lgreen");
    CallerLine(ctx, "");
    CallerLine(ctx, "");
    CallerLine(ctx, "Enter your explanation now. You may have up to 76 characters per line");
    CallerLine(ctx, "and up to 99 lines of text. Your words will wrap automatically.");
    CallerLine(ctx, "Enter a blank line to end.");
    CallerLine(ctx, "");
    CallerColor(ctx, "lcyan");
    if (continuing && current > 1)
        CallerLine(ctx, LinePrompt(current - 1) + text.lines[current - 1]);
    CallerText(ctx, LinePrompt(current) + text.lines[current]);

    uint8_t key = Key(ctx, "");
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
                CallerText(ctx, "\b");
                CallerText(ctx, " ");
                CallerText(ctx, "\b");
                line.pop_back();
            }
        } else if (key == 0) {
            Key(ctx, "");
        } else if (key == kReturn) {
            if (line.empty()) done = true;
            ++current;
            CallerLine(ctx, "");
            CallerText(ctx, LinePrompt(current));
        } else if (key == kLineFeed) {
            // The second half of a CR LF line end, as line input takes it.
        } else if (current == kMaxExplanationLines) {
            // The last line does not wrap, there being no line 100: it fills up to 76
            // characters and further keys are dropped unseen.
            if (line.size() < kExplanationLineWidth) {
                SendChar(ctx.term, ctx.term.CurrentChannel, key);
                line += static_cast<char>(key);
            }
        } else {
            SendChar(ctx.term, ctx.term.CurrentChannel, key);
            if (line.size() < kExplanationLineWidth) line += static_cast<char>(key);
            if (line.size() >= kWrapColumn) WrapLine(ctx, text, current);
        }
        if (!done) key = Key(ctx, "");
    }
}

void LoadExplanation(DoorContext& ctx, std::string_view fileName, ExplanationText& text) {
    Terminal& t = ctx.term;
    if (!FileExists(fileName)) {
        CallerColor(ctx, "lred");
        CallerLine(ctx, "File " + UpperCase(fileName) + " not found.");
        return;
    }
    CallerColor(ctx, "lwhite");
    CallerText(ctx, "Loading document...");
    const ExplanationRead read = ReadExplanationFile(fileName);
    text = read.text;
    CallerLine(ctx, "OK.");
    if (read.skippedLines > 0) {
        CallerLine(ctx, CodeLRed(t) + "Only the first 99 lines were loaded; " +
                            IntToStr(read.skippedLines) + " more are left out.");
    }
}

void ExplanationEditor(DoorContext& ctx, std::string_view fileName, ExplanationText& text,
                       NumberMessages messages) {
    Terminal& t = ctx.term;
    bool quit = false;
    while (!quit) {
        CallerLine(ctx, "");
        CallerLine(ctx, "");
        CallerColor(ctx, "lgreen");
        CallerLine(ctx, "<E>dit a line           <D>elete a line         <I>sert a line");
        CallerLine(ctx, "<L>ist                  <C>ontinue              <R>eplace a line");
        CallerLine(ctx, "<S>ave (write to disk)  <A>bort (quit)");
        CallerLine(ctx, "");
        CallerColor(ctx, "lwhite");
        const uint8_t key = UpperKey(Key(ctx, "Edit Explanation Command: "));
        const std::string keyText(1, static_cast<char>(key));
        CallerLine(ctx, keyText);
        CallerLine(ctx, "");
        switch (key) {
            case 'L':
                ListText(ctx, text);
                break;
            case 'C':
                EnterExplanationText(ctx, text, EntryMode::kContinue, text.count);
                break;
            case 'A':
                quit = AskYesNo(CallerIoOf(t), "Abort this explanation?", DefaultAnswer::kNo);
                break;
            case 'E':
                EditLineCommand(ctx, text, messages);
                break;
            case 'D':
                DeleteLineCommand(ctx, text, messages);
                break;
            case 'R':
                ReplaceLineCommand(ctx, text, messages);
                break;
            case 'I':
                InsertLineCommand(ctx, text, messages);
                break;
            case 'S':
                SaveText(ctx, fileName, text);
                quit = true;
                break;
            default:
                CallerColor(ctx, "lred");
                CallerLine(ctx, "");
                CallerLine(ctx, "(" + keyText + ") not understood!");
                break;
        }
    }
}

void EditLineCommand(DoorContext& ctx, ExplanationText& text, NumberMessages messages) {
    for (;;) {
        CallerLine(ctx, "");
        CallerColor(ctx, "lwhite");
        CallerLine(ctx, "Edit a line: lets you replace a string in a chosen line.");
        CallerLine(ctx, "");
        const int16_t n = ChooseLine(ctx, text, "edit", messages);
        if (n == 0) return;
        if (n == kAskAgain) continue;
        ShowLineReads(ctx, text, n);
        CallerColor(ctx, "lwhite");
        CallerLine(ctx, "Enter string to replace:");
        const std::string search = CutText(Input(ctx, ">"), kSearchWidth);
        if (search.empty()) return;
        CallerColor(ctx, "lwhite");
        CallerLine(ctx, "Enter replacement string: ");
        const std::string replacement = CutText(Input(ctx, "> "), kSearchWidth);
        ReplaceInLine(ctx, text, n, search, replacement);
        if (replacement.empty()) return;
    }
}

bool ReplaceInLine(DoorContext& ctx, ExplanationText& text, int16_t n, std::string_view search,
                   std::string_view replacement) {
    Terminal& t = ctx.term;
    std::string& line = text.lines[n];
    const size_t p = search.empty() ? std::string::npos : line.find(search);
    if (p == std::string::npos) {
        CallerLine(ctx, CodeLRed(t) + "String not found!");
        return false;
    }
    std::string changed = line.substr(0, p);
    changed += replacement;
    changed += line.substr(p + search.size());
    changed = CutText(changed, kReplacedLineHeld);
    CallerLine(ctx, "");
    CallerLine(ctx, CodeLCyan(t) + "New Line:");
    CallerLine(ctx, CodeLGreen(t) + changed);
    line = CutText(changed, kExplanationLineWidth);
    return true;
}

void DeleteLineCommand(DoorContext& ctx, ExplanationText& text, NumberMessages messages) {
    Terminal& t = ctx.term;
    for (;;) {
        CallerLine(ctx, "");
        CallerColor(ctx, "lwhite");
        const int16_t n = ChooseLine(ctx, text, "delete", messages);
        if (n == 0) return;
        if (n == kAskAgain) continue;
        ShowLineReads(ctx, text, n);
        if (AskYesNo(CallerIoOf(t), CodeLWhite(t) + "Are you sure you want to delete it?",
                     DefaultAnswer::kNo)) {
            RemoveLine(text, n);
        }
    }
}

void RemoveLine(ExplanationText& text, int16_t n) {
    if (n < 1 || n > text.count) return;
    for (int i = n; i < text.count; ++i) text.lines[i] = std::move(text.lines[i + 1]);
    text.lines[text.count].clear();
    --text.count;
}

void ReplaceLineCommand(DoorContext& ctx, ExplanationText& text, NumberMessages messages) {
    for (;;) {
        CallerLine(ctx, "");
        CallerColor(ctx, "lwhite");
        const int16_t n = ChooseLine(ctx, text, "replace", messages);
        if (n == 0) return;
        if (n == kAskAgain) continue;
        ShowLineReads(ctx, text, n);
        CallerColor(ctx, "lwhite");
        CallerLine(ctx, "Enter Replacement Line:");
        const std::string replacement = CutText(Input(ctx, ">"), kNewLineWidth);
        if (replacement.empty()) return;
        CallerLine(ctx, "");
        text.lines[n] = replacement;
    }
}

void InsertLineCommand(DoorContext& ctx, ExplanationText& text, NumberMessages messages) {
    Terminal& t = ctx.term;
    for (;;) {
        CallerLine(ctx, "");
        CallerColor(ctx, "lwhite");
        if (text.count >= kMaxExplanationLines) {
            // Every line is in use: an insert would push the last one out.
            CallerLine(ctx, CodeLRed(t) +
                                "The explanation holds 99 lines already; no line can be "
                                "inserted.");
            return;
        }
        const int16_t n = ChooseLine(ctx, text, "insert", messages);
        if (n == 0) return;
        if (n == kAskAgain) continue;
        CallerLine(ctx, "");
        CallerLine(ctx, CodeLWhite(t) + "Enter line to insert:");
        const std::string inserted = CutText(Input(ctx, ">"), kNewLineWidth);
        if (inserted.empty()) return;
        CallerLine(ctx, "");
        ++text.count;
        for (int i = text.count; i > n; --i) text.lines[i] = std::move(text.lines[i - 1]);
        text.lines[n] = inserted;
    }
}

}  // namespace ballotix
