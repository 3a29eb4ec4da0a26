#pragma once

namespace ballotix {
struct DoorContext;

// Deletes booths (or all of them) with their files and their entries in the configuration.
void DeleteBooth(DoorContext& ctx);

}  // namespace ballotix
