#include "bulletin/league_booth.h"

#include <algorithm>

#include "base/text_helpers.h"
#include "door/records/booth_file.h"
#include "league/league_settings.h"

namespace ballotix {

namespace {

// A booth file's choice text as the door and bxnet read it, so choices match across boards.
constexpr size_t kBoothChoiceLength = 30;

// The file-name line of a booth list entry, as it stands (with a mandatory mark "!").
std::string_view FileNameLine(std::string_view entryLines) {
    return entryLines.substr(0, entryLines.find_first_of("\r\n"));
}

}  // namespace

BulletinLeague OpenBulletinLeague(std::string_view configDosName, const BulletinInputs& inputs,
                                  std::string& problem) {
    BulletinLeague league;
    DoorConfig& config = league.config;
    // As the door and bxnet read the data path, where bxnet keeps the league state.
    config.dataPath = AddBackslash(inputs.settings.dataPath);
    config.bbsName = inputs.settings.bbsName;
    const size_t count = std::min<size_t>(inputs.booths.size(), kMaxBooths);
    config.boothCount = static_cast<int16_t>(count);
    for (size_t k = 1; k <= count; ++k) {
        config.booths[k].fileName = std::string(FileNameLine(inputs.booths[k - 1].entry));
    }
    league.source = OpenLeagueTotals(configDosName, config);
    switch (league.source.settingsRead) {
        case LeagueSettingsRead::kNoLeague:
            break;
        case LeagueSettingsRead::kBad:
            problem = league.source.problem;
            break;
        case LeagueSettingsRead::kRead:
            league.use = BulletinLeagueUse::kTotals;
            break;
    }
    return league;
}

LeagueTotals BulletinLeagueTotals(BulletinLeague& league, int k, const BoothSummary& summary,
                                  const std::vector<BulletinChoice>& choices) {
    if (league.use != BulletinLeagueUse::kTotals) return {};
    BoothRecord own;
    own.BoothName = summary.BoothName;
    own.Creator = summary.Creator;
    own.CreatedOn = summary.CreatedOn;
    own.Question = summary.Question;
    own.TotalVotes = summary.TotalVotes;
    own.ChoiceCount = static_cast<int32_t>(std::min<size_t>(choices.size(), kMaxChoices));
    for (int i = 1; i <= own.ChoiceCount; ++i) {
        own.Choices[i] = {choices[i - 1].Votes, CutText(choices[i - 1].Text, kBoothChoiceLength)};
    }
    return LeagueTotalsOf(league.source, league.config, k, own);
}

}  // namespace ballotix
