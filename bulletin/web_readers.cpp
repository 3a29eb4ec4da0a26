#include "bulletin/web_readers.h"

#include "base/text_file.h"

namespace ballotix {

namespace {

constexpr size_t kDescriptionLength = 60;
constexpr size_t kOptionTextLength = 8;
constexpr std::string_view kYes = "yes";

TextInFile LinesOf(std::string_view text) {
    TextInFile lines;
    lines.data = std::string(text);
    return lines;
}

}  // namespace

WebEntry ReadWebEntry(std::string_view entryLines) {
    TextInFile lines = LinesOf(entryLines);
    WebEntry entry;
    const std::string name = ReadTextLine(lines, std::string::npos);
    entry.mandatory = !name.empty() && name[0] == '!';
    entry.description = ReadTextLine(lines, kDescriptionLength);
    return entry;
}

WebBoothOptions ReadWebBoothOptions(std::string_view boothHead) {
    TextInFile lines = LinesOf(boothHead);
    WebBoothOptions options;
    SkipLines(lines, 3);
    options.addChoices = ReadTextLine(lines, kOptionTextLength) == kYes;
    options.changeVotes = ReadTextLine(lines, kOptionTextLength) == kYes;
    SkipLines(lines, 1);
    options.minAccess = ReadInt32(lines);
    return options;
}

}  // namespace ballotix
