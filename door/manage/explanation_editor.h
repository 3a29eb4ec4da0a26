#pragma once
// Typing an explanation with word wrap, and the small line editor around it.
#include <cstdint>
#include <string_view>

#include "door/manage/explanation_file.h"
#include "door/manage/read_number_in_range.h"
#include "term/caller_io.h"

namespace ballotix {

// kNew empties line startLine first; kContinue goes on after what line startLine holds
// (line 1 when the text is empty) and shows the line before it for context.
enum class EntryMode { kNew, kContinue };

// Free typing with automatic word wrap at 75 characters; Enter on an empty line ends it.
// Sets text.count. Never stores a 100th line.
void EnterExplanationText(CallerIo io, ExplanationText& text, EntryMode mode, int16_t startLine);
// Reads the file into text; a missing file: "File NAME not found." and text unchanged.
void LoadExplanation(CallerIo io, std::string_view fileName, ExplanationText& text);
// The command loop (E, D, R, I, L, C, S, A); ends with the text written (S) or dropped.
// messages is the colour of the line-number prompts' messages.
void ExplanationEditor(CallerIo io, std::string_view fileName, ExplanationText& text,
                       NumberMessages messages);

// The line commands and their helpers, for tests and the editor.
void EditLineCommand(CallerIo io, ExplanationText& text, NumberMessages messages);
void DeleteLineCommand(CallerIo io, ExplanationText& text, NumberMessages messages);
void ReplaceLineCommand(CallerIo io, ExplanationText& text, NumberMessages messages);
void InsertLineCommand(CallerIo io, ExplanationText& text, NumberMessages messages);
// True when search was found in line n (and replaced there, first occurrence only).
bool ReplaceInLine(CallerIo io, ExplanationText& text, int16_t n, std::string_view search,
                   std::string_view replacement);
void RemoveLine(ExplanationText& text, int16_t n);

}  // namespace ballotix
