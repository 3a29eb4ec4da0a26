#include "door/session/door32_drop.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/halt.h"
#include "base/text_file.h"
#include "base/text_helpers.h"
#include "door/records/drop_files.h"
#include "door/session/door_context.h"
#include "door/session/fatal_error.h"
#include "serial/telnet.h"
#include "term/terminal.h"

namespace ballotix {

namespace {

bool IsOpenSocket(int fd) {
    struct stat st {};
    return fd >= 0 && fstat(fd, &st) == 0 && S_ISSOCK(st.st_mode);
}

}  // namespace

void ReadDoor32DropFile(DoorContext& ctx) {
    const std::string& dropPath = ctx.options.dropPath;
    std::string bytes;
    const int readError = ReadDropFileBytes(dropPath + "door32.sys", MaxTextDropFileBytes(), bytes);
    if (readError == kDamagedDropFile) RaiseRunError(readError);
    if (readError != 0) {
        AbortSession(ctx, "Can't find " + dropPath + "DOOR32.SYS, aborting Ballotix.", 1);
    }
    TextInFile file;
    file.data = std::move(bytes);
    const Door32Drop drop = ReadDoor32File(file);
    ctx.door32Drop = drop;

    CallerInfo& caller = ctx.caller;
    caller.name = drop.name;
    caller.accessLevel = drop.accessLevel;
    caller.timeLimit = drop.minutesLeft;
    caller.ansi = drop.ansi;
    // The line is the descriptor, not a COM port: the configured port numbers its slot. A
    // telnet board may have no port configured at all; the slot is then the first.
    caller.channel = IsValidChannel(ctx.config.comPort) ? ctx.config.comPort : 1;
    caller.connectSpeed = drop.baudRate;
    // Comm type 0 is never a local session: a BBS that runs its doors on a terminal (Envy)
    // writes it for remote callers too, and the console would then be the caller's, with the
    // SysOp's keys and shell. The line check refuses it with what to start the door with.
    caller.local = false;

    Terminal& t = ctx.term;
    t.AnsiEnabled = caller.ansi;
    t.CurrentChannel = static_cast<int16_t>(caller.channel);
}

std::string Door32LineProblem(const DoorContext& ctx) {
    const Door32Drop& drop = ctx.door32Drop;
    switch (drop.commType) {
        case Door32CommType::kLocal:
            return "DOOR32.SYS says comm type 0 (local): /DOOR32 needs comm type 2, a telnet "
                   "socket. A BBS that runs doors on a terminal starts Ballotix with /IM.";
        case Door32CommType::kTelnet:
            if (IsOpenSocket(drop.handle)) return "";
            return "DOOR32.SYS hands over handle " + IntToStr(drop.handle) +
                   ", which is not an open socket of this process.";
        case Door32CommType::kSerial:
            if (drop.handle >= 0 && isatty(drop.handle)) return "";
            return "DOOR32.SYS hands over handle " + IntToStr(drop.handle) +
                   ", which is not an open serial line of this process.";
        case Door32CommType::kUnknown:
            break;
    }
    return "DOOR32.SYS names a comm type that Ballotix does not know.";
}

PortDriverChoice TakeDoor32Line(const Door32Drop& drop) {
    const int fd = drop.handle;
    fcntl(fd, F_SETFD, fcntl(fd, F_GETFD) | FD_CLOEXEC);
    PortDriverChoice choice;
    if (drop.commType == Door32CommType::kSerial) {
        choice.kind = PortDriverKind::kSerialDevice;
        choice.handedOverFd = fd;
    } else {
        choice.kind = PortDriverKind::kConnection;
        choice.line = ConnectionLine{fd, fd, MakeTelnetFilter()};
    }
    return choice;
}

}  // namespace ballotix
