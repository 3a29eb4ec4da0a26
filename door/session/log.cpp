#include "door/session/log.h"

#include <cerrno>

#include "base/halt.h"
#include "base/text_file.h"
#include "base/text_helpers.h"
#include "door/session/door_context.h"

namespace ballotix {

namespace {

constexpr std::string_view kDefaultLogFile = "BALLOTIX.LOG";
constexpr size_t kMaxLogEntry = 80;

// The append of one entry; on failure the DOS error number, the name of the file that failed
// last in `failed` and its reason in errno.
int AppendLogEntry(DoorContext& ctx, std::string_view text, std::string& failed) {
    const std::string entry = CutText(text, kMaxLogEntry) + "\r\n";
    if (!ctx.options.logEnabled) return 0;

    // Every entry is one append, opened and closed again, so that several nodes can share
    // one log and a crash never leaves the file open.
    const std::string configured =
        ctx.config.logFile.empty() ? std::string(kDefaultLogFile) : ctx.config.logFile;
    failed = configured;
    int error = AppendToTextFile(configured, entry, MissingFile::kCreate);
    if (error == 0) return 0;

    // The configured file cannot be written: the entry goes to the default log in the
    // current directory, behind a line that says why, both in one append.
    if (configured != kDefaultLogFile) {
        const std::string why =
            CutText("Error: Can't create log file " + configured + ".", kMaxLogEntry) + "\r\n";
        failed = kDefaultLogFile;
        error = AppendToTextFile(kDefaultLogFile, why + entry, MissingFile::kCreate);
    }
    return error;
}

}  // namespace

std::string LogRule() {
    return std::string(78, '\xC4');
}

void WriteLog(DoorContext& ctx, std::string_view text) {
    std::string failed;
    const int error = AppendLogEntry(ctx, text, failed);
    if (error == 0) return;
    const int reason = errno;  // before OsPath looks the name up
    RaiseRunError(error, OsPath(failed), reason);
}

int TryWriteLog(DoorContext& ctx, std::string_view text) {
    std::string failed;
    return AppendLogEntry(ctx, text, failed);
}

}  // namespace ballotix
