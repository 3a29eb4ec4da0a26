// The drop-file readers. BBSes write these files each in their own way (CR LF, bare LF or a
// mix, "COM1" with or without a colon, speeds with or without "BAUD", seconds with decimals),
// so the readers take a line at a time and read a number from the front of its line.
#include "door/records/drop_files.h"

#include <dirent.h>

#include <cerrno>

#include <algorithm>
#include <climits>
#include <optional>

#include "base/halt.h"
#include "base/number_reader.h"
#include "base/os_files.h"
#include "base/text_file.h"
#include "base/text_helpers.h"

namespace ballotix {

namespace {

constexpr int kReadError = 100;
constexpr int kBadNumber = 106;
constexpr size_t kBinaryNameWidth = 36;
constexpr size_t kLastUserRecord = 618;
constexpr size_t kLastUsRecord = 1077;
constexpr uint16_t kAnsiFlag = 32;
constexpr size_t kNameWidth = 255;
constexpr size_t kShortLine = 80;
constexpr size_t kDorInfoNameWidth = 17;
constexpr char kEndOfFileChar = 26;

// The lines of a text drop file, which ends at its end or at the DOS end-of-file mark.
struct DropLines {
    std::string_view data;
    size_t pos = 0;
    int error = 0;  // the first failed read
};

DropLines LinesOf(std::string_view bytes) {
    const size_t eof = bytes.find(kEndOfFileChar);
    return DropLines{bytes.substr(0, eof), 0, 0};
}

void Fail(DropLines& f, int error) {
    if (f.error == 0) f.error = error;
}

// The next line without its line end, cut to maxLen. A line wanted after the end of the file
// is a failed read.
std::string NextLine(DropLines& f, size_t maxLen = kNameWidth) {
    if (f.pos >= f.data.size()) {
        Fail(f, kReadError);
        return {};
    }
    const size_t lf = f.data.find('\n', f.pos);
    size_t end = lf == std::string_view::npos ? f.data.size() : lf;
    const size_t next = lf == std::string_view::npos ? f.data.size() : lf + 1;
    if (end > f.pos && f.data[end - 1] == '\r') --end;
    std::string line(f.data.substr(f.pos, std::min(end - f.pos, maxLen)));
    f.pos = next;
    return line;
}

void SkipLines(DropLines& f, int n) {
    for (int i = 0; i < n; ++i) NextLine(f, 0);
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && (IsBlank(text.back()) || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

// A flag word compared as the writers mean it: surrounding blanks and letter case aside.
bool IsWord(std::string_view text, std::string_view word) {
    return UpperCase(Trimmed(text)) == word;
}

// The number at the front of a line: blanks skipped, an optional sign, decimal digits or "$"
// and hexadecimal digits; what follows ("BAUD,N,8,1", ".00") is ignored. A value beyond the
// field's range is held at its end. Empty when the line holds no number.
std::optional<int64_t> LeadingNumber(std::string_view line, int64_t minValue, int64_t maxValue) {
    size_t i = 0;
    while (i < line.size() && IsBlank(line[i])) ++i;
    bool negative = false;
    if (i < line.size() && (line[i] == '+' || line[i] == '-')) negative = line[i++] == '-';
    const bool hex = i < line.size() && line[i] == '$';
    if (hex) ++i;
    const int base = hex ? 16 : 10;
    int64_t value = 0;
    size_t digits = 0;
    for (; i < line.size(); ++i, ++digits) {
        const int d = HexDigitValue(line[i]);
        if (d < 0 || d >= base) break;
        value = std::min<int64_t>(value * base + d, INT64_C(1) << 40);
    }
    if (digits == 0) return std::nullopt;
    if (negative) value = -value;
    return std::clamp(value, minValue, maxValue);
}

int64_t NumberLine(DropLines& f, int64_t minValue, int64_t maxValue) {
    const std::string line = NextLine(f);
    if (f.error != 0) return 0;
    const auto value = LeadingNumber(line, minValue, maxValue);
    if (!value) {
        Fail(f, kBadNumber);
        return 0;
    }
    return *value;
}

int16_t Int16Line(DropLines& f) {
    return static_cast<int16_t>(NumberLine(f, INT16_MIN, INT16_MAX));
}

int32_t Int32Line(DropLines& f) {
    return static_cast<int32_t>(NumberLine(f, INT32_MIN, INT32_MAX));
}

// Names and other texts that later reach other callers carry no control characters.
std::string CallerText(std::string_view text) {
    return StripControlChars(text);
}

uint16_t Word(std::string_view record, size_t offset) {
    return static_cast<uint16_t>(static_cast<uint8_t>(record[offset]) |
                                 (static_cast<uint8_t>(record[offset + 1]) << 8));
}

// The 36-byte name field of the binary files: up to the first byte 0, first two words.
std::string BinaryName(std::string_view record) {
    std::string_view field = record.substr(0, kBinaryNameWidth);
    field = field.substr(0, field.find('\0'));
    return CallerText(JoinNameWords(field));
}

int ReadLastUser(std::string_view bytes, uint8_t configComPort, CallerInfo& c) {
    if (bytes.size() < kLastUserRecord) return kReadError;
    c.name = BinaryName(bytes);
    c.ansi = (Word(bytes, 576) & kAnsiFlag) != 0;
    c.accessLevel = static_cast<int16_t>(Word(bytes, 578));
    c.timeLimit = static_cast<int16_t>(Word(bytes, 600));
    c.connectSpeed = Word(bytes, 602);
    c.channel = configComPort;
    c.local = c.connectSpeed == 0;
    return 0;
}

int ReadLastUs(std::string_view bytes, CallerInfo& c) {
    if (bytes.size() < kLastUsRecord) return kReadError;
    c.name = BinaryName(bytes);
    c.accessLevel = static_cast<uint8_t>(bytes[138]);
    c.ansi = (Word(bytes, 146) & kAnsiFlag) != 0;
    c.connectSpeed = Word(bytes, 1024);
    c.channel = Word(bytes, 1026);
    // A limit above 32767 minutes is no valid limit: the caller gets the most there is,
    // rather than a negative limit that would end the session at once.
    c.timeLimit = static_cast<int16_t>(std::min<uint16_t>(Word(bytes, 1030), INT16_MAX));
    c.local = c.connectSpeed == 0;
    return 0;
}

int ReadDorInfo(DropLines& f, CallerInfo& c) {
    const std::string first = NextLine(f, kShortLine);
    // A file that begins with "-R" has one more line before the port.
    SkipLines(f, IsWord(first, "-R") ? 3 : 2);
    c.channel = static_cast<uint16_t>(DigitsToInt(NextLine(f)));
    c.connectSpeed = Int32Line(f);  // "2400 BAUD,N,8,1", "38400,N,8,1"
    c.local = c.connectSpeed == 0 || c.channel == 0;
    SkipLines(f, 1);  // the network line
    const std::string firstName = NextLine(f, kDorInfoNameWidth);
    const std::string lastName = NextLine(f, kDorInfoNameWidth);
    c.name = CallerText(firstName + " " + lastName);
    SkipLines(f, 1);
    const std::string graphics = NextLine(f, kShortLine);
    c.ansi = IsWord(graphics, "1") || IsWord(graphics, "2");
    c.accessLevel = Int32Line(f);
    c.timeLimit = Int16Line(f);
    return f.error;
}

// The speed codes of callinfo.bbs line 2; code 5 is a local logon, others give no speed.
void ApplySpeedCode(int64_t code, CallerInfo& c) {
    static constexpr int32_t kSpeeds[] = {2400, 300, 1200, 9600, 19200};
    c.connectSpeed = code >= 0 && code <= 4 ? kSpeeds[code] : 0;
    c.local = code == 5;
}

int ReadCallInfo(DropLines& f, CallerInfo& c) {
    c.name = CallerText(NextLine(f));
    const int64_t code = NumberLine(f, INT32_MIN, INT32_MAX);
    ApplySpeedCode(code, c);
    const std::string third = NextLine(f);
    if (f.error != 0) return f.error;
    if (const auto level = LeadingNumber(third, INT32_MIN, INT32_MAX)) {
        // The layout of the older description: level, minutes, "COLOR", port on line 28.
        c.accessLevel = static_cast<int32_t>(*level);
        c.timeLimit = Int16Line(f);
        c.ansi = IsWord(NextLine(f, kShortLine), "COLOR");
        SkipLines(f, 22);
        c.channel = static_cast<uint16_t>(DigitsToInt(NextLine(f)));
        return f.error;
    }
    // WildCat's own layout: the city on line 3, then level, minutes, "COLOR" or "MONO", and
    // "LOCAL" or "REMOTE" on line 28 with the port ("COM1") on line 29.
    c.accessLevel = Int32Line(f);
    c.timeLimit = Int16Line(f);
    c.ansi = IsWord(NextLine(f, kShortLine), "COLOR");
    SkipLines(f, 21);
    const std::string where = NextLine(f, kShortLine);
    if (IsWord(where, "LOCAL")) c.local = true;
    if (IsWord(where, "REMOTE")) c.local = false;
    c.channel = static_cast<uint16_t>(DigitsToInt(NextLine(f, kShortLine)));
    return f.error;
}

int ReadChain(DropLines& f, CallerInfo& c) {
    SkipLines(f, 1);
    c.name = CallerText(NextLine(f));
    SkipLines(f, 8);
    c.accessLevel = Int32Line(f);
    SkipLines(f, 2);
    c.ansi = NumberLine(f, INT32_MIN, INT32_MAX) != 0;
    // 1 when the caller is remote, 0 at the local console: what WWIV and Synchronet write.
    c.local = NumberLine(f, INT32_MIN, INT32_MAX) == 0;
    const int64_t seconds = NumberLine(f, 0, UINT16_MAX);  // "2700" or "    2700.00"
    c.timeLimit = static_cast<int16_t>(seconds / 60);
    SkipLines(f, 3);
    const std::string speed = NextLine(f, kShortLine);
    c.connectSpeed = IsWord(speed, "KB") ? 0 : DigitsToLong(speed);
    c.channel = static_cast<uint16_t>(NumberLine(f, 0, UINT16_MAX));
    return f.error;
}

int ReadDoorSys(DropLines& f, CallerInfo& c) {
    const std::string port = NextLine(f, kShortLine);  // "COM1:", "COM1", "COM0:"
    c.channel = static_cast<uint16_t>(DigitsToInt(CopyText(port, 4, 2)));
    c.local = c.channel == 0;
    SkipLines(f, 3);
    c.connectSpeed = Int32Line(f);
    SkipLines(f, 4);
    c.name = CallerText(NextLine(f));
    SkipLines(f, 4);
    c.accessLevel = Int32Line(f);
    SkipLines(f, 3);
    c.timeLimit = Int16Line(f);
    c.ansi = IsWord(NextLine(f, kShortLine), "GR");
    return f.error;
}

}  // namespace

bool IsBinaryDropFile(DropFileKind kind) {
    return kind == DropFileKind::kLastUser || kind == DropFileKind::kLastUs;
}

std::string DropFileName(DropFileKind kind, std::string_view altDropFile) {
    switch (kind) {
        case DropFileKind::kLastUser:
            return "lastuser.bbs";
        case DropFileKind::kDorInfo:
            return "dorinfo1.def";
        case DropFileKind::kCallInfo:
            return "callinfo.bbs";
        case DropFileKind::kLastUs:
            return std::string(altDropFile);
        case DropFileKind::kChain:
            return "chain.txt";
        case DropFileKind::kDoorSys:
            return "door.sys";
    }
    return {};
}

std::string DropFileMessageName(DropFileKind kind, std::string_view altDropFile) {
    return kind == DropFileKind::kLastUs ? std::string(altDropFile)
                                         : UpperCase(DropFileName(kind, altDropFile));
}

namespace {

// DORINFO?.DEF in any case, ? any one character.
bool IsDorInfoName(std::string_view name) {
    const std::string upper = UpperCase(name);
    return upper.size() == 12 && upper.starts_with("DORINFO") && upper.ends_with(".DEF");
}

// The one DORINFO?.DEF in the directory; empty when there is none or more than one.
std::string OnlyDorInfoFile(std::string_view dropPath) {
    const std::string dir = dropPath.empty() ? "." : OsPath(dropPath);
    DIR* listing = opendir(dir.c_str());
    if (listing == nullptr) return {};
    std::string found;
    int count = 0;
    while (const dirent* entry = readdir(listing)) {
        if (IsDorInfoName(entry->d_name)) {
            found = entry->d_name;
            ++count;
        }
    }
    closedir(listing);
    return count == 1 ? found : std::string();
}

}  // namespace

std::string DorInfoFileName(std::string_view dropPath, int node) {
    const std::string first = DropFileName(DropFileKind::kDorInfo, "");
    if (FileExists(std::string(dropPath) + first)) return first;
    if (node > 0) {
        const std::string named = "dorinfo" + std::to_string(node) + ".def";
        return FileExists(std::string(dropPath) + named) ? named : first;
    }
    const std::string only = OnlyDorInfoFile(dropPath);
    return only.empty() ? first : only;
}

int ParseDropFile(DropFileKind kind, std::string_view bytes, uint8_t configComPort,
                  DropFileFacts& facts) {
    CallerInfo c;
    DropLines lines = LinesOf(bytes);
    int error = 0;
    switch (kind) {
        case DropFileKind::kLastUser:
            error = ReadLastUser(bytes, configComPort, c);
            break;
        case DropFileKind::kLastUs:
            error = ReadLastUs(bytes, c);
            break;
        case DropFileKind::kDorInfo:
            error = ReadDorInfo(lines, c);
            break;
        case DropFileKind::kCallInfo:
            error = ReadCallInfo(lines, c);
            break;
        case DropFileKind::kChain:
            error = ReadChain(lines, c);
            break;
        case DropFileKind::kDoorSys:
            error = ReadDoorSys(lines, c);
            break;
    }
    if (error != 0) return error;
    if (c.local) c.connectSpeed = 0;
    facts.caller = c;
    facts.showChannel = kind == DropFileKind::kDoorSys;
    return 0;
}

size_t MaxDropFileBytes(DropFileKind kind) {
    switch (kind) {
        case DropFileKind::kLastUser:
            return kMaxDropFileRecords * kLastUserRecord;
        case DropFileKind::kLastUs:
            return kMaxDropFileRecords * kLastUsRecord;
        case DropFileKind::kDorInfo:
        case DropFileKind::kCallInfo:
        case DropFileKind::kChain:
        case DropFileKind::kDoorSys:
            break;
    }
    return MaxTextDropFileBytes();
}

size_t MaxTextDropFileBytes() {
    return TextLinesBound(kMaxTextDropFileLines, kMaxDropLineWidth) + kFileTailSlack;
}

int ReadDropFileBytes(std::string_view dosName, size_t maxBytes, std::string& bytes) {
    int err = 0;
    switch (ReadRegularFile(OsPath(dosName), maxBytes, bytes, err)) {
        case WholeFileRead::kRead:
            return 0;
        case WholeFileRead::kOpenFailed:
            return DosErrorFromErrno(err, FileAccess::kRead);
        case WholeFileRead::kNotRegular:
        case WholeFileRead::kReadFailed:
            errno = err;
            break;
        case WholeFileRead::kTooLarge:
            errno = EFBIG;
            break;
    }
    // errno keeps the reason for the report that names the file.
    return kDamagedDropFile;
}

}  // namespace ballotix
