#pragma once
// bxnet's maintenance run and its other commands.
#include <string>

#include "league/league_board.h"

namespace ballotix {

// Reads every packet waiting in the inbound directories, applies what is new, forwards what
// is for others, keeps the league booths in step, and writes one packet per link with what
// the link has not been sent. Prints a line per link. kBxnetDone, or kBxnetUnusable when the
// network settings cannot be used (told).
int RunMaintenance(BxnetContext& ctx);

// Booth n of the configuration becomes a league booth, defined by this board.
int RunShare(BxnetContext& ctx, int booth);
// Retires a booth this board shares: every board keeps it with its last totals.
int RunUnshare(BxnetContext& ctx, int booth);
// The league, its members seen and its booths with their network totals.
int RunStatus(BxnetContext& ctx);
// Adds a booth another board shares to the configuration.
int RunJoin(BxnetContext& ctx, const std::string& boothId);

}  // namespace ballotix
