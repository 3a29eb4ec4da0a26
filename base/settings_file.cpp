#include "base/settings_file.h"

#include <ini.h>

#include <cerrno>
#include <cstring>

#include "base/os_files.h"
#include "base/text_file.h"
#include "base/text_helpers.h"

namespace ballotix {

namespace {

// Larger than any hand-written settings file; a bigger one is not a settings file.
constexpr size_t kMaxSettingsBytes = 1 << 20;

// Hands inih one line at a time, so the handler knows which line a value stands on.
struct LineFeeder {
    std::string_view data;
    size_t pos = 0;
    int line = 0;             // the line the last chunk handed over belongs to
    bool atLineStart = true;  // the next chunk begins a new line
    SettingsFile* file = nullptr;
};

char* FeedLine(char* buffer, int size, void* stream) {
    auto& feeder = *static_cast<LineFeeder*>(stream);
    if (feeder.pos >= feeder.data.size() || size < 2) return nullptr;
    const size_t room = static_cast<size_t>(size) - 1;
    size_t end = feeder.data.find('\n', feeder.pos);
    end = end == std::string_view::npos ? feeder.data.size() : end + 1;
    const size_t count = std::min(room, end - feeder.pos);
    std::memcpy(buffer, feeder.data.data() + feeder.pos, count);
    buffer[count] = '\0';
    if (feeder.atLineStart) ++feeder.line;
    feeder.atLineStart = buffer[count - 1] == '\n';
    feeder.pos += count;
    return buffer;
}

int KeepValue(void* user, const char* section, const char* name, const char* value) {
    auto& feeder = *static_cast<LineFeeder*>(user);
    feeder.file->values.push_back({section, name, value, feeder.line});
    return 1;
}

}  // namespace

std::string SettingsPathBeside(std::string_view configDosName) {
    const std::string config = OsPath(configDosName);
    const size_t slash = config.rfind('/');
    const std::string dir =
        slash == std::string::npos ? std::string() : config.substr(0, slash + 1);
    return OsPath(dir + std::string(kSettingsFileName));
}

SettingsFile ReadSettingsFile(const std::string& osPath) {
    SettingsFile file;
    file.osPath = osPath;
    std::string bytes;
    int error = 0;
    switch (ReadRegularFile(osPath, kMaxSettingsBytes, bytes, error)) {
        case WholeFileRead::kRead:
            break;
        case WholeFileRead::kOpenFailed:
            if (error == ENOENT) return file;
            file.read = SettingsRead::kUnreadable;
            file.problem = osPath + ": " + std::strerror(error);
            return file;
        case WholeFileRead::kNotRegular:
            file.read = SettingsRead::kUnreadable;
            file.problem = osPath + ": not a regular file";
            return file;
        case WholeFileRead::kTooLarge:
            file.read = SettingsRead::kUnreadable;
            file.problem = osPath + ": too large for a settings file";
            return file;
        case WholeFileRead::kReadFailed:
            file.read = SettingsRead::kUnreadable;
            file.problem = osPath + ": " + std::strerror(error);
            return file;
    }
    LineFeeder feeder{bytes, 0, 0, true, &file};
    const int firstBad = ini_parse_stream(FeedLine, &feeder, KeepValue, &feeder);
    file.read = SettingsRead::kRead;
    if (firstBad != 0) {
        file.read = SettingsRead::kMalformed;
        file.problemLine = firstBad;
        file.problem = osPath + " line " + std::to_string(firstBad) +
                       ": not a [section] or a key = value line";
    }
    return file;
}

std::optional<YesNo> ParseYesNo(std::string_view value) {
    const std::string upper = UpperCase(value);
    if (upper == "YES") return YesNo::kYes;
    if (upper == "NO") return YesNo::kNo;
    return std::nullopt;
}

}  // namespace ballotix
