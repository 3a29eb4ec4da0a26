#pragma once
// The local information screen and the start-up banner.
#include <array>
#include <string>

namespace ballotix {
struct DoorContext;

void ShowInfoScreen(DoorContext& ctx);
void ShowBanner(DoorContext& ctx);
// The ten lines of the start-up banner, each 46 characters wide, before centring.
std::array<std::string, 10> BannerLines();

}  // namespace ballotix
