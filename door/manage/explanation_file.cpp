/*
 * Names a booth's explanation file and carries the text between that file and an ExplanationText.
 * Reading and writing apply the same limits on lines and width. Control characters are removed on
 * writing, so the text in memory may still hold them.
 */
#include "door/manage/explanation_file.h"

#include "base/text_file.h"
#include "base/text_helpers.h"
#include "door/records/config_file.h"

namespace ballotix {

std::string ExplanationFileName(std::string_view boothFileName) {
    if (!boothFileName.empty() && boothFileName.front() == '!') boothFileName.remove_prefix(1);
    return std::string(boothFileName) + ".DOC";
}

std::string ExplanationFileName(const BoothEntry& entry) {
    return ExplanationFileName(BoothFileName(entry));
}

ExplanationRead ReadExplanationFile(std::string_view fileName) {
    TextInFile file;
    OpenTextInOrFail(file, fileName, kMaxExplanationFileBytes);
    ExplanationRead read;
    ExplanationText& text = read.text;
    // The end is tested after the read, which gives an empty file its one empty line.
    do {
        std::string line = ReadTextLine(file, kExplanationLineWidth);
        if (text.count < kMaxExplanationLines) {
            text.lines[++text.count] = std::move(line);
        } else {
            ++read.skippedLines;
        }
    } while (!AtEof(file));
    return read;
}

void WriteExplanationFile(std::string_view fileName, const ExplanationText& text) {
    TextOutFile file{std::string(fileName), {}};
    // Keeps a count outside 0..99 from indexing past the array.
    const int count = text.count < 0
                          ? 0
                          : (text.count > kMaxExplanationLines ? kMaxExplanationLines : text.count);
    for (int i = 1; i <= count; ++i) {
        // Stripping comes first so that control characters use up none of the 76.
        WriteTextLine(file, CutText(StripControlChars(text.lines[i]), kExplanationLineWidth));
    }
    CommitTextFile(file);
}

}  // namespace ballotix
