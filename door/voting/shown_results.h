#pragma once
// The figures a results display shows for the current booth: its own counts, or in a league
// booth the network totals that league's one reader gives (this board's votes counted once,
// from the booth file just read).
#include <cstdint>
#include <string>

#include "door/records/booth_file.h"

namespace ballotix {
struct DoorContext;

struct ShownResults {
    BoothRecord booth;       // the current booth, with the choices and totals to show
    std::string leagueLine;  // "fsxNet league: 14 boards"; empty for a booth of this board alone
};

// The text of the line that takes the network's choices beyond the screens' 40.
inline constexpr std::string_view kOtherChoicesText = "Other boards' choices";

// Reads the league totals of booth `booth`, the current booth. A league state that cannot be
// read is logged and the booth's own counts are shown.
ShownResults ResultsToShow(DoorContext& ctx, int16_t booth);

}  // namespace ballotix
