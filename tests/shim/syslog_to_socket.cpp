// Preloaded into a built program by the end-to-end tests that read what it logged: every
// syslog(3) entry goes to the datagram socket that BX_SYSLOG_SOCKET names, as
// "<PRIORITY>IDENTITY[PID]: MESSAGE", instead of the machine's system log. Without the
// variable every call goes through unchanged. The programs themselves know nothing of it.
#undef _FORTIFY_SOURCE  // the fortified syslog is an inline wrapper that would clash with ours
#include <dlfcn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <syslog.h>
#include <unistd.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// What openlog was given; a copy, as the caller's identity may change after the call.
struct LogSettings {
    std::string identity;
    int option = 0;
    int facility = LOG_USER;
};

LogSettings& Settings() {
    static LogSettings settings;
    return settings;
}

const char* TestSocket() {
    const char* path = std::getenv("BX_SYSLOG_SOCKET");
    return path != nullptr && *path != '\0' ? path : nullptr;
}

template <typename Function>
Function Real(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

void SendEntry(const char* path, int priority, const char* format, va_list args) {
    const LogSettings& settings = Settings();
    if ((priority & LOG_FACMASK) == 0) priority |= settings.facility;
    char message[4096];
    std::vsnprintf(message, sizeof message, format, args);
    char pid[32] = "";
    if ((settings.option & LOG_PID) != 0) std::snprintf(pid, sizeof pid, "[%d]", getpid());
    char entry[8192];
    const int length = std::snprintf(entry, sizeof entry, "<%d>%s%s: %s", priority,
                                     settings.identity.c_str(), pid, message);
    if (length < 0) return;
    const size_t size = std::min(static_cast<size_t>(length), sizeof entry - 1);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path, sizeof address.sun_path - 1);
    const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    sendto(fd, entry, size, 0, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    close(fd);
}

}  // namespace

extern "C" void openlog(const char* identity, int option, int facility) {
    if (TestSocket() == nullptr) {
        Real<void (*)(const char*, int, int)>("openlog")(identity, option, facility);
        return;
    }
    Settings() = LogSettings{identity != nullptr ? identity : "", option,
                             facility != 0 ? facility : LOG_USER};
}

extern "C" void closelog() {
    if (TestSocket() == nullptr) Real<void (*)()>("closelog")();
}

extern "C" void vsyslog(int priority, const char* format, va_list args) {
    if (const char* path = TestSocket()) {
        SendEntry(path, priority, format, args);
        return;
    }
    Real<void (*)(int, const char*, va_list)>("vsyslog")(priority, format, args);
}

extern "C" void syslog(int priority, const char* format, ...) {
    va_list args;
    va_start(args, format);
    vsyslog(priority, format, args);
    va_end(args);
}

// What a program built with _FORTIFY_SOURCE calls instead of the two above.
extern "C" void __vsyslog_chk(int priority, int flag, const char* format, va_list args) {
    if (const char* path = TestSocket()) {
        SendEntry(path, priority, format, args);
        return;
    }
    Real<void (*)(int, int, const char*, va_list)>("__vsyslog_chk")(priority, flag, format, args);
}

extern "C" void __syslog_chk(int priority, int flag, const char* format, ...) {
    va_list args;
    va_start(args, format);
    __vsyslog_chk(priority, flag, format, args);
    va_end(args);
}
