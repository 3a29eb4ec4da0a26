#pragma once
#include <cstdint>
#include <string>

namespace ballotix {
struct DoorContext;

bool HasAccess(DoorContext& ctx, bool showRefusal, int16_t requiredLevel);
std::string LevelText(const DoorContext& ctx);
std::string FidoLevelName(int32_t level);
std::string OpusLevelName(int32_t level);
// The level a local SysOp gets: 10 on type 1, 208 on type 4, else the configured level.
int32_t SysopLevelFor(const DoorContext& ctx);

}  // namespace ballotix
