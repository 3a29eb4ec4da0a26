#include "door/session/drop_file.h"

#include <string>

#include "base/halt.h"
#include "base/text_file.h"
#include "base/text_helpers.h"
#include "door/records/drop_files.h"
#include "door/session/access.h"
#include "door/session/door_context.h"
#include "door/session/fatal_error.h"
#include "door/session/local_screen.h"
#include "door/session/log.h"
#include "term/caller_io.h"
#include "term/colors.h"
#include "term/output.h"
#include "term/prompts.h"
#include "term/terminal.h"

namespace ballotix {

namespace {

constexpr int16_t kMaxTypedName = 36;
constexpr int kFileNotFound = 2;

}  // namespace

void ReadDropFile(DoorContext& ctx) {
    const auto kind = static_cast<DropFileKind>(ctx.config.bbsType);
    const SessionOptions& options = ctx.options;
    const std::string name = kind == DropFileKind::kDorInfo
                                 ? DorInfoFileName(options.dropPath, options.node)
                                 : DropFileName(kind, options.altDropFile);
    std::string bytes;
    const std::string path = options.dropPath + name;
    const int readError = ReadDropFileBytes(path, MaxDropFileBytes(kind), bytes);
    // A damaged file is there, so it is no missing one: the run-time error report says so.
    if (readError == kDamagedDropFile) {
        const int reason = errno;  // before OsPath looks the name up
        RaiseRunError(readError, OsPath(path), reason);
    }
    if (readError != 0) {
        // A drop file that is there but cannot be read is no missing one either: said before
        // the abort, so the SysOp does not look for a file that exists.
        if (readError != kFileNotFound) {
            const std::string why = OsPath(path) + ": " + RunErrorText(readError);
            ReportFailure(ctx, why, FailureShown::kNotYet);
            TryWriteLog(ctx, why);
        }
        AbortSession(ctx,
                     "Can't find " + options.dropPath +
                         DropFileMessageName(kind, options.altDropFile) + ", aborting Ballotix.",
                     1);
    }
    DropFileFacts facts;
    if (const int error = ParseDropFile(kind, bytes, ctx.config.comPort, facts); error != 0) {
        RaiseRunError(error, OsPath(path), 0);
    }
    ctx.caller = facts.caller;
    Terminal& t = ctx.term;
    t.AnsiEnabled = facts.caller.ansi;
    t.CurrentChannel = static_cast<int16_t>(facts.caller.channel);
    // On standard input and output the number names no line, only the channel's slot: a
    // remote caller whose BBS writes port 0 (a telnet node has no COM port) is served.
    if (options.useInt14 && !facts.caller.local && !IsValidChannel(t.CurrentChannel)) {
        t.CurrentChannel = 1;
        ctx.caller.channel = 1;
    }
    if (facts.caller.local) t.LocalMode = true;
    if (facts.showChannel) LocalWriteLine(t, IntToStr(facts.caller.channel));
}

void EnterUserName(Terminal& t, CallerInfo& caller, const DoorConfig& config) {
    const CallerIo io = CallerIoOf(t);
    t.LocalMode = true;
    SendLine(io, "");
    SetColor(io, "lcyan");
    const std::string typed =
        InputLine(io, "Enter user name to use [Enter=quit]:", kMaxTypedName, InputField::kShown);
    // The name goes into voter files that other callers' sessions show: no control bytes.
    const std::string name = UpperCase(StripControlChars(typed));
    if (name.empty()) {
        SetColor(io, "lwhite");
        SendLine(io, "");
        SendLine(io, "Thanks for using Ballotix.");
        Halt(0);
    }
    caller.name = name;
    SendLine(io, "");
    SendLine(io, "Okay. All records will be recorded using the name " + name + ".");
    caller.accessLevel = SysopLevelFor(config);
    PressAnyKey(io);
}

}  // namespace ballotix
