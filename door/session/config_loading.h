#pragma once
// The session's use of the configuration and level files: a problem found in them ends the
// door through AbortSession.
namespace ballotix {
struct DoorContext;

// Reads ctx.options.configFile into ctx.config. Invalid BBS type or too many booths end the
// door through AbortSession (exit code 2); a read failure through a RunError.
void LoadConfig(DoorContext& ctx);
// Reads dataPath + "BLOXLEV.INF" into ctx.levels; a missing file or an invalid level ends the
// door through AbortSession.
void LoadLevels(DoorContext& ctx);

}  // namespace ballotix
