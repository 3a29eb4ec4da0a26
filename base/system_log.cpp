#include "base/system_log.h"

#include <syslog.h>

#include <string>

#ifdef BALLOTIX_TEST_SEAMS
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#endif

namespace ballotix {

namespace {

#ifdef BALLOTIX_TEST_SEAMS
// Test builds only: the entry goes, in the form syslog(3) sends it, to the datagram socket
// that BALLOTIX_TEST_SYSLOG_SOCKET names, so end-to-end tests read what the door logged
// without a system logger. False when the variable is not set.
bool SentToTestSocket(std::string_view identity, std::string_view message) {
    const char* path = std::getenv("BALLOTIX_TEST_SYSLOG_SOCKET");
    if (path == nullptr || *path == '\0') return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path, sizeof address.sun_path - 1);
    const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return true;
    // Appended piece by piece: g++ 12 at -O3 warns (-Wrestrict) of a literal put in front.
    std::string entry(1, '<');
    entry += std::to_string(LOG_USER | LOG_ERR);
    entry += '>';
    entry += identity;
    entry += '[';
    entry += std::to_string(getpid());
    entry += "]: ";
    entry += message;
    sendto(fd, entry.data(), entry.size(), 0, reinterpret_cast<const sockaddr*>(&address),
           sizeof address);
    close(fd);
    return true;
}
#endif

}  // namespace

void SendToSystemLog(std::string_view identity, std::string_view message) {
#ifdef BALLOTIX_TEST_SEAMS
    if (SentToTestSocket(identity, message)) return;
#endif
    // openlog keeps the identity's pointer: it lives until closelog below.
    const std::string tag(identity);
    const std::string text(message);
    openlog(tag.c_str(), LOG_PID, LOG_USER);
    syslog(LOG_ERR, "%s", text.c_str());
    closelog();
}

}  // namespace ballotix
