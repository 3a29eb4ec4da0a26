#pragma once
// The local information screen and the start-up banner.
#include <array>
#include <string>

#include "term/caller_io.h"

namespace ballotix {
struct DoorContext;

// Whether the info screen switches ANSI on. It does for the local modes and for a Fido caller
// without ANSI; the quiet start of "/M" and "/MF" keeps what the caller's drop file says, so
// a caller without ANSI never gets an escape code.
enum class InfoScreenAnsi { kSwitchOn, kKeepCallers };
void ShowInfoScreen(DoorContext& ctx, InfoScreenAnsi ansi = InfoScreenAnsi::kSwitchOn);
void ShowBanner(CallerIo io);
// The ten lines of the start-up banner, each 46 characters wide, before centring.
std::array<std::string, 10> BannerLines();

}  // namespace ballotix
