/*
 * Loads the configuration straight into the session, so booth numbers taken earlier may be stale,
 * and ends the session only for a problem other than kNone.
 */
#include "door/manage/config_reread.h"

#include "door/session/door_context.h"
#include "door/session/fatal_error.h"

namespace ballotix {

ConfigProblem RereadConfig(DoorContext& ctx, std::string& message) {
    return LoadConfigFile(ctx.options.configFile, ctx.config, message);
}

void EndOnConfigProblem(DoorContext& ctx, ConfigProblem problem, const std::string& message) {
    if (problem != ConfigProblem::kNone) AbortSession(ctx, message, 2);
}

}  // namespace ballotix
