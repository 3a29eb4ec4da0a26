#include "base/system_log.h"

#include <syslog.h>

#include <string>

namespace ballotix {

void SendToSystemLog(std::string_view identity, std::string_view message) {
    // openlog keeps the identity's pointer: it lives until closelog below.
    const std::string tag(identity);
    const std::string text(message);
    openlog(tag.c_str(), LOG_PID, LOG_USER);
    syslog(LOG_ERR, "%s", text.c_str());
    closelog();
}

}  // namespace ballotix
