#pragma once
// The explanation file (.DOC) of a booth: plain text lines in the door's working directory,
// named after the booth's file name without its "!" mark.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/text_file.h"

namespace ballotix {
struct BoothEntry;

constexpr int kMaxExplanationLines = 99;
constexpr size_t kExplanationLineWidth = 76;

// Up to 99 lines of up to 76 characters, 1..count. Entry 100 is scratch for typing on line 99
// and never counts.
struct ExplanationText {
    std::array<std::string, kMaxExplanationLines + 2> lines{};
    int16_t count = 0;
};

// "VOTE.DOC" for the entries "VOTE" and "!VOTE"; no data path in front.
std::string ExplanationFileName(const BoothEntry& entry);
// The same for a booth file name without the mark (the create flow's short name, the booth
// editor's working name). A leading "!" is dropped all the same.
std::string ExplanationFileName(std::string_view boothFileName);

// The largest explanation file: 99 lines of 76 characters. A larger file is damaged; a longer
// one of shorter lines is read up to its 99th line.
constexpr size_t kMaxExplanationFileBytes =
    TextLinesBound(kMaxExplanationLines, kExplanationLineWidth) + kFileTailSlack;

// The file's lines, each cut to 76 characters, at least one line (an empty file gives one
// empty line), at most 99; lines beyond the 99th are counted, not kept. Raises RunError when
// the file cannot be read.
struct ExplanationRead {
    ExplanationText text;
    int skippedLines = 0;  // lines beyond the 99th, not kept
};
ExplanationRead ReadExplanationFile(std::string_view fileName);
// Writes lines 1..count atomically, without control characters. Raises RunError on failure.
void WriteExplanationFile(std::string_view fileName, const ExplanationText& text);

}  // namespace ballotix
