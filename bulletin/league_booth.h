#pragma once
// League booths in the bulletins, the page and the JSON: the network totals (this board's own
// votes from its booth file, once, and every other board's kept tally) through league's one
// reader. It is given the configuration as the bulletin read it under the lock, so the booth
// numbers are those of the bulletins.
#include <string>
#include <string_view>
#include <vector>

#include "bulletin/bulletin_readers.h"
#include "door/records/config_file.h"
#include "league/league_totals.h"

namespace ballotix {

enum class BulletinLeagueUse { kNone, kTotals };

struct BulletinLeague {
    BulletinLeagueUse use = BulletinLeagueUse::kNone;
    DoorConfig config;          // the data path, BBS name and booth list the bulletin read
    LeagueTotalsSource source;  // settings and state, read once for every booth
};

// kTotals when BALLOTIX.INI beside the configuration names a league; kNone otherwise, with
// `problem` naming what is wrong when the league's settings cannot be used (empty for a
// board in no league).
BulletinLeague OpenBulletinLeague(std::string_view configDosName, const BulletinInputs& inputs,
                                  std::string& problem);

// The network totals of booth k from its figures as the bulletin read them; kNotLeague for a
// board in no league and for a booth that is not shared, kUnreadable with the reason when
// the league state cannot be read.
LeagueTotals BulletinLeagueTotals(BulletinLeague& league, int k, const BoothSummary& summary,
                                  const std::vector<BulletinChoice>& choices);

}  // namespace ballotix
