#include "door/manage/config_reread.h"

#include "door/session/door_context.h"
#include "door/session/fatal_error.h"

namespace ballotix {

ConfigProblem RereadConfig(const SessionOptions& options, DoorConfig& config,
                           std::string& message) {
    return LoadConfigFile(options.configFile, config, message);
}

void EndOnConfigProblem(DoorContext& ctx, ConfigProblem problem, const std::string& message) {
    if (problem != ConfigProblem::kNone) AbortSession(ctx, message, 2);
}

}  // namespace ballotix
