#pragma once
#include <cstdint>
#include <string>

namespace ballotix {
struct DoorContext;

// Whether a caller without the level is told so.
enum class Refusal { kSilent, kShow };
bool HasAccess(DoorContext& ctx, Refusal refusal, int16_t requiredLevel);
std::string LevelText(const DoorContext& ctx);
std::string FidoLevelName(int32_t level);
std::string OpusLevelName(int32_t level);
// The level a local SysOp gets: 10 on type 1, 208 on type 4, else the configured level.
int32_t SysopLevelFor(const DoorContext& ctx);

}  // namespace ballotix
