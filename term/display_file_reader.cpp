/*
 * Streams a display file in chunks through one reused buffer, and judges from a text's first bytes
 * whether it is UTF-8 or code page 437; Next yields text only after a successful Open and is
 * called until it returns an empty view.
 */
#include "term/display_file_reader.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>

#include "base/halt.h"
#include "base/os_files.h"
#include "base/text_file.h"
#include "base/utf8.h"

namespace ballotix {

namespace {

constexpr char kDosEndOfFile = 26;

}  // namespace

DisplayFileReader::~DisplayFileReader() {
    if (fd_ >= 0) close(fd_);
}

bool DisplayFileReader::Open(std::string_view dosName) {
    // A directory, FIFO, socket or device is no display file; one is never opened, so nothing
    // waits for a writer. A file of any size is sent as it is read.
    WholeFileRead why = WholeFileRead::kRead;
    int error = 0;
    size_t size = 0;
    const int fd = OpenRegularFile(OsPath(dosName), SIZE_MAX, why, error, size);
    if (fd < 0) return false;
    fd_ = fd;
    ended_ = false;
    return true;
}

std::string_view DisplayFileReader::Next() {
    if (fd_ < 0 || ended_) return {};
    for (;;) {
        const ssize_t n = read(fd_, buffer_.data(), buffer_.size());
        // A signal that interrupts the read is no failure, so the read is repeated.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) RaiseRunError(100);
        const std::string_view bytes(buffer_.data(), static_cast<size_t>(n));
        // The view points into buffer_, so the next read overwrites it. A 26 at offset 0 gives an
        // empty view, the same as the end of the file.
        if (const size_t end = bytes.find(kDosEndOfFile); end != std::string_view::npos) {
            ended_ = true;
            return bytes.substr(0, end);
        }
        if (n == 0) ended_ = true;
        return bytes;
    }
}

DisplayTextKind ClassifyDisplayText(std::string_view start) {
    Utf8Decoder decoder;
    bool multiByte = false;
    for (const char c : start) {
        char32_t cp = 0;
        switch (FeedUtf8(decoder, static_cast<uint8_t>(c), cp)) {
            case Utf8Step::kChar:
                if (cp >= 0x80) multiByte = true;
                break;
            case Utf8Step::kMore:
                break;
            case Utf8Step::kBroken:
            case Utf8Step::kStrayByte:
                return DisplayTextKind::kCp437;
        }
    }
    // C3 A9 decodes to U+00E9 and gives kUtf8; plain ASCII, even with a lone C3 cut off at its
    // end, leaves the flag false and gives kCp437.
    return multiByte ? DisplayTextKind::kUtf8 : DisplayTextKind::kCp437;
}

}  // namespace ballotix
