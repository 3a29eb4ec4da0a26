#include "bulletin/league_booth.h"

#include <algorithm>

#include "base/text_helpers.h"
#include "door/records/booth_file.h"
#include "league/league_settings.h"

namespace ballotix {

namespace {

// A booth file's choice text as the door and bxnet read it, so choices match across boards.
constexpr size_t kBoothChoiceLength = 30;

}  // namespace

BulletinLeague OpenBulletinLeague(std::string_view configDosName, std::string& problem) {
    BulletinLeague league;
    DoorConfig config;
    std::string message;
    ConfigProblem configProblem = ConfigProblem::kNone;
    LeagueSettings settings;
    if (ReadLeagueSettings(configDosName, "", settings, problem) != LeagueSettingsRead::kRead) {
        return league;
    }
    const int error = TryLoadConfigFile(configDosName, config, message, configProblem);
    if (error != 0 || configProblem != ConfigProblem::kNone) {
        problem = std::string(configDosName) + ": " +
                  (message.empty() ? "run-time error " + std::to_string(error) : message);
        return league;
    }
    league.use = BulletinLeagueUse::kTotals;
    league.configDosName = std::string(configDosName);
    league.config = std::move(config);
    return league;
}

LeagueTotals BulletinLeagueTotals(const BulletinLeague& league, int k, const BoothSummary& summary,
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
    return ReadLeagueTotals(league.configDosName, league.config, k, own);
}

}  // namespace ballotix
