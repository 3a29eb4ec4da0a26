#include "bulletin/bulletin_readers.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>

#include "term/halt.h"
#include "term/number_reader.h"
#include "term/text_file.h"

namespace ballotix {

namespace {

constexpr char kEndOfFileChar = 26;
constexpr size_t kQuestionLength = 70;
constexpr size_t kChoiceTextLength = 70;

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

bool IsLineEnd(char c) {
    return c == '\r' || c == '\n';
}

// Opens and reads the file at exactly this operating-system path.
int OpenAtPath(BulletinInput& input, const std::string& path) {
    input = BulletinInput{};
    int fd;
    do {
        fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return DosErrorFromErrno(errno, false);
    struct stat st {};
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        const int err = S_ISDIR(st.st_mode) ? EISDIR : errno;
        close(fd);
        return DosErrorFromErrno(err, false);
    }
    // Sized beyond the file, so an ordinary file is read in one call and the next one sees
    // its end.
    std::string data(static_cast<size_t>(st.st_size > 0 ? st.st_size : 0) + 4096, '\0');
    size_t length = 0;
    for (;;) {
        if (length == data.size()) data.resize(data.size() * 2);
        const ssize_t n = read(fd, data.data() + length, data.size() - length);
        if (n < 0) {
            if (errno == EINTR) continue;
            close(fd);
            RaiseRunError(100);
        }
        if (n == 0) break;
        length += static_cast<size_t>(n);
    }
    close(fd);
    data.resize(length);
    const size_t eof = data.find(kEndOfFileChar);
    if (eof != std::string::npos) data.resize(eof);
    input.data = std::move(data);
    return 0;
}

}  // namespace

int OpenBulletinInput(BulletinInput& input, std::string_view dosName) {
    return OpenAtPath(input, OsPath(dosName));
}

int OpenBoothInput(BulletinInput& input, std::string_view dosName) {
    // The name as formed, then with the extension as the door writes it, both exactly, spare
    // a scan of the directory per booth; other spellings are found by the scan.
    std::string exact(dosName);
    for (char& c : exact) {
        if (c == '\\') c = '/';
    }
    if (OpenAtPath(input, exact) == 0) return 0;
    if (exact.size() >= 4 && exact.compare(exact.size() - 4, 4, ".vte") == 0) {
        exact.replace(exact.size() - 4, 4, ".VTE");
        if (OpenAtPath(input, exact) == 0) return 0;
    }
    return OpenBulletinInput(input, dosName);
}

bool AtInputEnd(const BulletinInput& input) {
    return input.pos >= input.data.size();
}

bool OnlyBlanksLeft(const BulletinInput& input) {
    for (size_t i = input.pos; i < input.data.size(); ++i) {
        if (!IsBlank(input.data[i]) && !IsLineEnd(input.data[i])) return false;
    }
    return true;
}

std::string ReadInputLine(BulletinInput& input, size_t maxLen) {
    if (AtInputEnd(input)) return {};
    const size_t lf = input.data.find('\n', input.pos);
    size_t end = lf == std::string::npos ? input.data.size() : lf;
    if (lf != std::string::npos && end > input.pos && input.data[end - 1] == '\r') --end;
    std::string line = input.data.substr(input.pos, std::min(end - input.pos, maxLen));
    input.pos = lf == std::string::npos ? input.data.size() : lf + 1;
    return line;
}

void SkipInputLines(BulletinInput& input, int count) {
    for (int i = 0; i < count; ++i) ReadInputLine(input, 0);
}

int16_t ReadInputInt16(BulletinInput& input) {
    const std::string& d = input.data;
    size_t p = input.pos;
    while (p < d.size() && (IsBlank(d[p]) || IsLineEnd(d[p]))) ++p;
    size_t end = p;
    while (end < d.size() && !IsBlank(d[end]) && !IsLineEnd(d[end])) ++end;
    const std::string_view token(d.data() + p, end - p);
    input.pos = end;
    ReadInputLine(input, 0);
    if (token.empty()) return 0;  // the file ended before the number
    const std::optional<int32_t> value = ParseNumberToken(token, INT16_MIN, INT16_MAX);
    if (!value) RaiseRunError(106);
    return static_cast<int16_t>(*value);
}

BulletinConfig ReadBulletinConfig(BulletinInput& config) {
    BulletinConfig result;
    SkipInputLines(config, 3);
    result.dataPath = ReadInputLine(config);
    SkipInputLines(config, 4);
    result.boothCount = ReadInputInt16(config);
    return result;
}

std::string ReadBoothFileName(BulletinInput& config, std::string_view dataPath) {
    const std::string line = ReadInputLine(config);
    ReadInputLine(config, 0);  // the description
    std::string name(dataPath);
    // The "!" marks a mandatory booth; it is not part of the file name.
    name += !line.empty() && line[0] == '!' ? line.substr(1) : line;
    name += ".vte";
    return name;
}

BoothSummary ReadBoothSummary(BulletinInput& booth) {
    BoothSummary summary;
    SkipInputLines(booth, 1);
    summary.Creator = ReadInputLine(booth);
    summary.CreatedOn = ReadInputLine(booth);
    SkipInputLines(booth, 2);
    summary.TotalVotes = ReadInputInt16(booth);
    SkipInputLines(booth, 1);
    summary.Question = ReadInputLine(booth, kQuestionLength);
    ReadInputInt16(booth);  // ChoiceCount: the choices are read to the end of the file instead
    return summary;
}

bool ReadNextChoice(BulletinInput& booth, BulletinChoice& choice) {
    // Blank lines after the last choice are no choice of their own.
    if (OnlyBlanksLeft(booth)) return false;
    choice.Votes = ReadInputInt16(booth);
    choice.Text = ReadInputLine(booth, kChoiceTextLength);
    return true;
}

}  // namespace ballotix
