// Preloaded into a built program by the end-to-end tests: kills the process (SIGKILL, as
// kill -9 or a power cut would end it) at one chosen rename, so a test can stop a program at
// an exact point of a file change. BX_KILL_ON_RENAME is "before:NAME" or "after:NAME", NAME
// the last component of the rename's new path. Every other rename goes through unchanged.
#include <dlfcn.h>

#include <csignal>
#include <cstdlib>
#include <cstring>

namespace {

enum class KillPoint { kNone, kBefore, kAfter };

KillPoint KillPointFor(const char* newPath) {
    const char* wanted = std::getenv("BX_KILL_ON_RENAME");
    if (wanted == nullptr) return KillPoint::kNone;
    const char* colon = std::strchr(wanted, ':');
    if (colon == nullptr) return KillPoint::kNone;
    const char* slash = std::strrchr(newPath, '/');
    const char* name = slash == nullptr ? newPath : slash + 1;
    if (std::strcmp(name, colon + 1) != 0) return KillPoint::kNone;
    return std::strncmp(wanted, "before:", 7) == 0 ? KillPoint::kBefore : KillPoint::kAfter;
}

}  // namespace

extern "C" int rename(const char* oldPath, const char* newPath) {
    using RenameFunction = int (*)(const char*, const char*);
    static const auto real = reinterpret_cast<RenameFunction>(dlsym(RTLD_NEXT, "rename"));
    const KillPoint point = KillPointFor(newPath);
    if (point == KillPoint::kBefore) std::raise(SIGKILL);
    const int result = real(oldPath, newPath);
    if (point == KillPoint::kAfter) std::raise(SIGKILL);
    return result;
}
