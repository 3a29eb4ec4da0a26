#include "door/session/config_loading.h"

#include <string>

#include "door/records/config_file.h"
#include "door/records/level_file.h"
#include "door/session/door_context.h"
#include "door/session/fatal_error.h"

namespace ballotix {

void LoadConfig(DoorContext& ctx) {
    std::string message;
    if (LoadConfigFile(ctx.options.configFile, ctx.config, message) != ConfigProblem::kNone) {
        AbortSession(ctx, message, 2);
    }
}

void LoadLevels(DoorContext& ctx) {
    // Joined as it stands, so dataPath must already end with its separator.
    const std::string name = ctx.config.dataPath + "BLOXLEV.INF";
    switch (LoadLevelFile(name, ctx.levels)) {
        case LevelProblem::kNone:
            return;
        case LevelProblem::kMissing:
            // AbortSession ends in Halt, so this case does not run on into the next.
            AbortSession(ctx, "Can't find " + name + ", aborting Ballotix.", 1);
        case LevelProblem::kInvalidLevel:
            AbortSession(ctx, "Invalid level in BLOXLEV.INF, aborting Ballotix.", 2);
    }
}

}  // namespace ballotix
