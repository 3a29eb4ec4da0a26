#pragma once
// League totals of a booth, for the screens, bulletins, page and JSON that show results.
//
//   LeagueTotals ReadLeagueTotals(configDosName, config, booth, own)
//
// reads BALLOTIX.INI beside the configuration file and BXNET.DAT in its data directory and,
// when booth `booth` (1-based) of `config` is a league booth, gives the network totals: the
// booth's own counts (`own`, the .VTE as just read: this board's votes counted once, even
// those cast since the last maintenance run) plus the kept tally of every other board. Without
// a [league] section, or for a booth that is not shared, `found` is kNotLeague and the caller
// shows `own` as it always has. A state file that cannot be read gives kUnreadable with the
// reason in `problem`: show `own` then too. It reads the state without the lock: the file is
// only ever replaced whole. Texts are CP437, ready to show; no caller text reaches it
// unstripped.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "door/records/booth_file.h"
#include "door/records/config_file.h"
#include "league/league_settings.h"
#include "league/league_state.h"

namespace ballotix {

enum class LeagueTotalsFound { kNotLeague, kTotals, kUnreadable };

struct LeagueChoiceTotal {
    std::string text;   // the booth's own choices first, in its order, then the others'
    int64_t votes = 0;  // over every board counted
    int ownChoice = 0;  // its number in `own` (1-based), 0 for a choice this board lacks
};

struct LeagueBoardTotal {
    std::string address;  // zone:net/node[.point]
    std::string bbsName;
    int64_t totalVotes = 0;
};

struct LeagueTotals {
    LeagueTotalsFound found = LeagueTotalsFound::kNotLeague;
    std::string leagueName;  // for the line under the header: "fsxNet league: 14 boards"
    std::string boothId;     // ORIGIN-ADDRESS/SHORTNAME/CREATED
    int boardsCounted = 0;   // this board and every board whose tally is kept
    int64_t totalVotes = 0;  // the sum over the boards
    std::vector<LeagueChoiceTotal> choices;
    std::vector<LeagueBoardTotal> boards;  // this board first, then by address
    std::string problem;                   // kUnreadable: why
};

LeagueTotals ReadLeagueTotals(std::string_view configDosName, const DoorConfig& config, int booth,
                              const BoothRecord& own);

// What ReadLeagueTotals reads, kept for a program that shows many booths in one run
// (bloxbull): the settings and the state's lines before the records are read once, the whole
// state once at the first league booth.
struct LeagueTotalsSource {
    LeagueSettingsRead settingsRead = LeagueSettingsRead::kNoLeague;
    LeagueTotalsFound found = LeagueTotalsFound::kNotLeague;  // kTotals: `names` was read
    std::string problem;                                      // kUnreadable: why
    std::string bbsName;
    std::string statePath;
    LeagueState names;      // the lines before the records: which booth here is which league booth
    std::string stateText;  // the whole state, once a league booth needed it
};
LeagueTotalsSource OpenLeagueTotals(std::string_view configDosName, const DoorConfig& config);
// The totals of booth `booth` (1-based) of `config`, as ReadLeagueTotals gives them.
LeagueTotals LeagueTotalsOf(LeagueTotalsSource& source, const DoorConfig& config, int booth,
                            const BoothRecord& own);

// The header line that names the league and the boards counted.
std::string LeagueTotalsLine(const LeagueTotals& totals);

// The totals from a state already read, for a booth of this board (`boothId`), with this
// board's address and BBS name. Used by ReadLeagueTotals, bxnet and the benchmarks.
LeagueTotals NetworkTotals(const LeagueState& state, const std::string& boothId,
                           const BoothRecord& own, std::string_view ownBbsName);

}  // namespace ballotix
