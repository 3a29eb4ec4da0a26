#pragma once
#include <cstdint>
#include <string>

#include "term/caller_io.h"

namespace ballotix {
struct CallerInfo;
struct DoorConfig;

// Whether a caller without the level is told so.
enum class Refusal { kSilent, kShow };
// Whether the caller has requiredLevel; a refusal shown is told on io.
bool HasAccess(const CallerInfo& caller, CallerIo io, Refusal refusal, int16_t requiredLevel);
// The access level as the BBS type names it.
std::string LevelText(const DoorConfig& config, int32_t accessLevel);
std::string FidoLevelName(int32_t level);
std::string OpusLevelName(int32_t level);
// The level a local SysOp gets: 10 on type 1, 208 on type 4, else the configured level.
int32_t SysopLevelFor(const DoorConfig& config);

}  // namespace ballotix
