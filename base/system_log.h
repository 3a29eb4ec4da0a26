#pragma once
// Failures for the system log, through syslog(3): journald and rsyslog keep them where a SysOp
// looks when a program had no screen of its own to show them on (started by a BBS, with its
// standard error on the caller's line or nowhere).
#include <string_view>

namespace ballotix {

// One entry of priority LOG_ERR, facility LOG_USER, tagged with identity and the process id.
void SendToSystemLog(std::string_view identity, std::string_view message);

}  // namespace ballotix
