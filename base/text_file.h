#pragma once
// DOS text files on Linux: names looked up without regard to case, "\" mapped to "/" at the
// operating-system boundary, CR LF written, CR LF or bare LF read, whole-file rewrites atomic.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ballotix {

// The operating-system path of a DOS name: every "\" becomes "/", and when the exact last
// component does not exist, an existing entry of the same directory that differs only in
// case is used instead. Directory components are looked up the same way.
std::string OsPath(std::string_view dosName);

// True when the name names an existing ordinary file (a regular file, also through a link).
// Never fails.
bool FileExists(std::string_view dosName);
// True only when nothing of that name exists (the system says ENOENT): a name that cannot be
// looked at, or that names something other than a file, is not absent.
bool FileAbsent(std::string_view dosName);

// A text file read whole when opened. Reading past the end gives empty texts and 0. As in DOS,
// the text ends at the first end-of-file character (26), which DOS editors leave at the end.
struct TextInFile {
    std::string osPath;
    std::string data;
    size_t pos = 0;
};

// No bound on the size: for files that are not records of a fixed shape.
inline constexpr size_t kAnyFileSize = SIZE_MAX;

// The most a text file of fixed-width fields can hold: `lines` lines of up to `width`
// characters each, with room on every line for blanks around the field (indented numbers,
// trailing blanks, which the readers skip) and its CR LF.
constexpr size_t kLineSlack = 32;
constexpr size_t TextLinesBound(size_t lines, size_t width) {
    return lines * (width + kLineSlack);
}
// Room at the end of every bounded file for empty lines and an end-of-file character.
constexpr size_t kFileTailSlack = 512;

// Opens and reads the file. Returns the DOS error number on failure (2 not found, 5 access
// denied or not a regular file: a FIFO, device or directory is never opened for reading, so
// none can hold the program up), 0 on success. A file larger than maxBytes is damaged and,
// like a failure of the read itself, raises RunError 100; it is not read.
int OpenTextIn(TextInFile& file, std::string_view dosName, size_t maxBytes = kAnyFileSize);
// The same, raising RunError with the DOS error number when the file cannot be opened.
void OpenTextInOrFail(TextInFile& file, std::string_view dosName, size_t maxBytes = kAnyFileSize);

bool AtEof(const TextInFile& file);
// One line: its first maxLen characters are kept, the rest of the line and its line end are
// skipped. At the end of the file it gives empty text.
std::string ReadTextLine(TextInFile& file, size_t maxLen = 255);
// Skips n line ends.
void SkipLines(TextInFile& file, int n);
// A number: blanks and line ends before it are skipped, the characters up to the next blank
// or line end are the number (ParseNumberToken), the rest of its line is skipped. At the end
// of the file it gives 0. A token that is no number or lies outside the range raises
// RunError 106.
int32_t ReadNumber(TextInFile& file, int32_t minValue, int32_t maxValue);
// The same, empty instead of raising (the position then stays where it was).
std::optional<int32_t> TryReadNumber(TextInFile& file, int32_t minValue, int32_t maxValue);
inline int16_t ReadInt16(TextInFile& file) {
    return static_cast<int16_t>(ReadNumber(file, INT16_MIN, INT16_MAX));
}
inline int32_t ReadInt32(TextInFile& file) {
    return ReadNumber(file, INT32_MIN, INT32_MAX);
}
// One byte; false at the end of the file.
bool ReadTextChar(TextInFile& file, char& ch);

// A whole-file rewrite, collected in memory and put in place atomically by CommitTextFile.
struct TextOutFile {
    std::string dosName;
    std::string data;
};
void WriteText(TextOutFile& file, std::string_view text);
void WriteTextLine(TextOutFile& file, std::string_view line);  // line + CR LF
// Writes a temporary file in the same directory, fsyncs it, renames it over the old file
// (or over a file that differs only in case), fsyncs the directory; a symbolic link is
// written through (base/file_replace.h). Raises RunError with the DOS error number on
// failure (5 for a file the user may not write); the old file is then untouched.
void CommitTextFile(const TextOutFile& file);
// The same, returning the DOS error number instead of raising (0 on success).
int TryCommitTextFile(const TextOutFile& file);

// What AppendToTextFile does when the file does not exist: fail with error 2, or create it.
enum class MissingFile { kFail, kCreate };
// Appends text (one write, O_APPEND) to an existing file, first cutting the file at the
// first end-of-file character (26) of its last 128 bytes. Returns the DOS error number, 0 on
// success.
int AppendToTextFile(std::string_view dosName, std::string_view text, MissingFile missing);

// Removes a file; returns the DOS error number, 0 on success.
int EraseFile(std::string_view dosName);

}  // namespace ballotix
