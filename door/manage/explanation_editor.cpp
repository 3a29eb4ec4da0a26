// Typing an explanation, and the line editor around it. The text in memory is what the
// caller typed; control characters are left out only when it is written (see
// WriteExplanationFile), so the wrap works on what the screen shows.
#include "door/manage/explanation_editor.h"

#include <string>

#include "base/text_file.h"
#include "base/text_helpers.h"
#include "door/door_context.h"
#include "term/output.h"
#include "term/prompts.h"

namespace ballotix {
namespace {

constexpr uint8_t kBackspace = 8;
constexpr uint8_t kLineFeed = 10;
constexpr uint8_t kReturn = 13;
constexpr size_t kWrapColumn = 75;
constexpr int16_t kTypedLineWidth = 76;
constexpr size_t kSearchWidth = 75;
constexpr size_t kNewLineWidth = 74;
constexpr size_t kReplacedLineHeld = 80;
constexpr char kErase[] = "\b \b";

void Line(DoorContext& ctx, std::string_view text) {
    SendLine(ctx.term, ctx.term.CurrentChannel, text);
}
void Text(DoorContext& ctx, std::string_view text) {
    SendText(ctx.term, ctx.term.CurrentChannel, text);
}
void Color(DoorContext& ctx, std::string_view keyword) {
    SetColor(ctx.term, ctx.term.CurrentChannel, keyword);
}
uint8_t Key(DoorContext& ctx, std::string_view prompt) {
    return PromptKey(ctx.term, ctx.term.CurrentChannel, prompt);
}
std::string Input(DoorContext& ctx, std::string_view prompt) {
    return InputLine(ctx.term, ctx.term.CurrentChannel, prompt, kTypedLineWidth, true);
}
uint8_t UpperKey(uint8_t key) {
    return key >= 'a' && key <= 'z' ? static_cast<uint8_t>(key - 'a' + 'A') : key;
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
    for (size_t i = 0; i < moved.size(); ++i) Text(ctx, kErase);
    ++current;
    text.lines[current] = moved;
    Line(ctx, "");
    Text(ctx, LinePrompt(current) + moved);
}

void ShowLineReads(DoorContext& ctx, const ExplanationText& text, int16_t n) {
    Terminal& t = ctx.term;
    Line(ctx, "");
    Line(ctx, CodeLGreen(t) + "Line #" + IntToStr(n) + " reads:");
    Line(ctx, CodeLCyan(t) + text.lines[n]);
    Line(ctx, "");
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
    Color(ctx, "lcyan");
    for (int i = 1; i <= text.count; ++i) Line(ctx, LinePrompt(i) + text.lines[i]);
    Line(ctx, "");
    PressAnyKey(ctx.term);
}

void SaveText(DoorContext& ctx, std::string_view fileName, const ExplanationText& text) {
    Terminal& t = ctx.term;
    bool overwrite = true;
    if (FileExists(fileName)) {
        overwrite =
            AskYesNo(t, CodeLWhite(t) + "This description already exist! Overwrite it?", true);
    }
    if (!overwrite) return;
    Color(ctx, "lblue");
    Text(ctx, "Writing file " + std::string(fileName) + "...");
    WriteExplanationFile(fileName, text);
    Color(ctx, "lred");
    Line(ctx, "Finished!");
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

    Color(ctx, "lgreen");
    Line(ctx, "");
    Line(ctx, "");
    Line(ctx, "Enter your explanation now. You may have up to 76 characters per line");
    Line(ctx, "and up to 99 lines of text. Your words will wrap automatically.");
    Line(ctx, "Enter a blank line to end.");
    Line(ctx, "");
    Color(ctx, "lcyan");
    if (continuing && current > 1) Line(ctx, LinePrompt(current - 1) + text.lines[current - 1]);
    Text(ctx, LinePrompt(current) + text.lines[current]);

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
        if (key == kBackspace) {
            if (!line.empty()) {
                Text(ctx, "\b");
                Text(ctx, " ");
                Text(ctx, "\b");
                line.pop_back();
            }
        } else if (key == 0) {
            Key(ctx, "");
        } else if (key == kReturn) {
            if (line.empty()) done = true;
            ++current;
            Line(ctx, "");
            Text(ctx, LinePrompt(current));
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
        Color(ctx, "lred");
        Line(ctx, "File " + UpperCase(fileName) + " not found.");
        return;
    }
    Color(ctx, "lwhite");
    Text(ctx, "Loading document...");
    const ExplanationRead read = ReadExplanationFile(fileName);
    text = read.text;
    Line(ctx, "OK.");
    if (read.skippedLines > 0) {
        Line(ctx, CodeLRed(t) + "Only the first 99 lines were loaded; " +
                      IntToStr(read.skippedLines) + " more are left out.");
    }
}

void ExplanationEditor(DoorContext& ctx, std::string_view fileName, ExplanationText& text,
                       NumberMessages messages) {
    Terminal& t = ctx.term;
    bool quit = false;
    while (!quit) {
        Line(ctx, "");
        Line(ctx, "");
        Color(ctx, "lgreen");
        Line(ctx, "<E>dit a line           <D>elete a line         <I>sert a line");
        Line(ctx, "<L>ist                  <C>ontinue              <R>eplace a line");
        Line(ctx, "<S>ave (write to disk)  <A>bort (quit)");
        Line(ctx, "");
        Color(ctx, "lwhite");
        const uint8_t key = UpperKey(Key(ctx, "Edit Explanation Command: "));
        const std::string keyText(1, static_cast<char>(key));
        Line(ctx, keyText);
        Line(ctx, "");
        switch (key) {
            case 'L':
                ListText(ctx, text);
                break;
            case 'C':
                EnterExplanationText(ctx, text, EntryMode::kContinue, text.count);
                break;
            case 'A':
                quit = AskYesNo(t, "Abort this explanation?", false);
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
                Color(ctx, "lred");
                Line(ctx, "");
                Line(ctx, "(" + keyText + ") not understood!");
                break;
        }
    }
}

void EditLineCommand(DoorContext& ctx, ExplanationText& text, NumberMessages messages) {
    for (;;) {
        Line(ctx, "");
        Color(ctx, "lwhite");
        Line(ctx, "Edit a line: lets you replace a string in a chosen line.");
        Line(ctx, "");
        const int16_t n = ChooseLine(ctx, text, "edit", messages);
        if (n == 0) return;
        if (n == kAskAgain) continue;
        ShowLineReads(ctx, text, n);
        Color(ctx, "lwhite");
        Line(ctx, "Enter string to replace:");
        const std::string search = CutText(Input(ctx, ">"), kSearchWidth);
        if (search.empty()) return;
        Color(ctx, "lwhite");
        Line(ctx, "Enter replacement string: ");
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
        Line(ctx, CodeLRed(t) + "String not found!");
        return false;
    }
    std::string changed = line.substr(0, p);
    changed += replacement;
    changed += line.substr(p + search.size());
    changed = CutText(changed, kReplacedLineHeld);
    Line(ctx, "");
    Line(ctx, CodeLCyan(t) + "New Line:");
    Line(ctx, CodeLGreen(t) + changed);
    line = CutText(changed, kExplanationLineWidth);
    return true;
}

void DeleteLineCommand(DoorContext& ctx, ExplanationText& text, NumberMessages messages) {
    Terminal& t = ctx.term;
    for (;;) {
        Line(ctx, "");
        Color(ctx, "lwhite");
        const int16_t n = ChooseLine(ctx, text, "delete", messages);
        if (n == 0) return;
        if (n == kAskAgain) continue;
        ShowLineReads(ctx, text, n);
        if (AskYesNo(t, CodeLWhite(t) + "Are you sure you want to delete it?", false)) {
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
        Line(ctx, "");
        Color(ctx, "lwhite");
        const int16_t n = ChooseLine(ctx, text, "replace", messages);
        if (n == 0) return;
        if (n == kAskAgain) continue;
        ShowLineReads(ctx, text, n);
        Color(ctx, "lwhite");
        Line(ctx, "Enter Replacement Line:");
        const std::string replacement = CutText(Input(ctx, ">"), kNewLineWidth);
        if (replacement.empty()) return;
        Line(ctx, "");
        text.lines[n] = replacement;
    }
}

void InsertLineCommand(DoorContext& ctx, ExplanationText& text, NumberMessages messages) {
    Terminal& t = ctx.term;
    for (;;) {
        Line(ctx, "");
        Color(ctx, "lwhite");
        if (text.count >= kMaxExplanationLines) {
            // Every line is in use: an insert would push the last one out.
            Line(ctx, CodeLRed(t) +
                          "The explanation holds 99 lines already; no line can be "
                          "inserted.");
            return;
        }
        const int16_t n = ChooseLine(ctx, text, "insert", messages);
        if (n == 0) return;
        if (n == kAskAgain) continue;
        Line(ctx, "");
        Line(ctx, CodeLWhite(t) + "Enter line to insert:");
        const std::string inserted = CutText(Input(ctx, ">"), kNewLineWidth);
        if (inserted.empty()) return;
        Line(ctx, "");
        ++text.count;
        for (int i = text.count; i > n; --i) text.lines[i] = std::move(text.lines[i - 1]);
        text.lines[n] = inserted;
    }
}

}  // namespace ballotix
