#pragma once
// The booth list as other nodes have left it, read again under the data directory's lock for
// a change to it. Sends nothing: a problem found is handed back so that the door ends with
// its message (AbortSession) only once the lock is released.
#include <string>

#include "door/records/config_file.h"

namespace ballotix {
struct DoorContext;
struct SessionOptions;

ConfigProblem RereadConfig(const SessionOptions& options, DoorConfig& config, std::string& message);
// Ends the door as LoadConfig does when RereadConfig found a problem.
void EndOnConfigProblem(DoorContext& ctx, ConfigProblem problem, const std::string& message);

}  // namespace ballotix
