#include "league/league_totals.h"

#include <algorithm>
#include <unordered_map>

#include "base/os_files.h"
#include "base/text_file.h"
#include "base/text_helpers.h"
#include "league/league_settings.h"
#include "league/league_text.h"

namespace ballotix {

namespace {

std::string UpperName(std::string_view name) {
    return UpperCase(name);
}

}  // namespace

LeagueTotals NetworkTotals(const LeagueState& state, const std::string& boothId,
                           const BoothRecord& own, std::string_view ownBbsName) {
    LeagueTotals t;
    t.found = LeagueTotalsFound::kTotals;
    std::string name;
    StoredTextOf(state.leagueName, 40, name);
    t.leagueName = name;
    t.boothId = boothId;
    std::unordered_map<std::string, size_t> index;
    const int count = ListedChoices(own.ChoiceCount);
    for (int k = 1; k <= count; ++k) {
        const std::string key = ChoiceKey(own.Choices[k].Text);
        if (!index.contains(key)) {
            index.emplace(key, t.choices.size());
            t.choices.push_back({StripControlChars(own.Choices[k].Text), 0, k});
        }
        t.choices[index[key]].votes += own.Choices[k].Votes;
    }
    t.boards.push_back({state.address, StripControlChars(ownBbsName), own.TotalVotes});
    t.totalVotes = own.TotalVotes;
    // The definition's choices this board has not got yet are shown with what others count.
    if (const auto def = state.definitions.find(boothId); def != state.definitions.end()) {
        for (const std::string& text : def->second.record.choices) {
            const std::string key = ChoiceKey(text);
            if (index.contains(key)) continue;
            index.emplace(key, t.choices.size());
            t.choices.push_back({text, 0, 0});
        }
    }
    for (auto it = state.tallies.lower_bound(std::make_pair(boothId, std::string()));
         it != state.tallies.end() && it->first.first == boothId; ++it) {
        const LeagueRecord& r = it->second.record;
        if (r.board == state.address) continue;  // this board counts from its booth file
        t.boards.push_back({r.board, r.bbsName, r.totalVotes});
        t.totalVotes += r.totalVotes;
        for (const TallyCount& c : r.counts) {
            const std::string key = ChoiceKey(c.text);
            auto [at, added] = index.try_emplace(key, t.choices.size());
            if (added) t.choices.push_back({c.text, 0, 0});
            t.choices[at->second].votes += c.votes;
        }
    }
    std::sort(
        t.boards.begin() + 1, t.boards.end(),
        [](const LeagueBoardTotal& a, const LeagueBoardTotal& b) { return a.address < b.address; });
    t.boardsCounted = static_cast<int>(t.boards.size());
    return t;
}

std::string LeagueTotalsLine(const LeagueTotals& totals) {
    return totals.leagueName + " league: " + std::to_string(totals.boardsCounted) +
           (totals.boardsCounted == 1 ? " board" : " boards");
}

LeagueTotalsSource OpenLeagueTotals(std::string_view configDosName, const DoorConfig& config) {
    LeagueTotalsSource source;
    LeagueSettings settings;
    source.settingsRead =
        ReadLeagueSettings(configDosName, config.bbsName, settings, source.problem);
    switch (source.settingsRead) {
        case LeagueSettingsRead::kNoLeague:
            return source;
        case LeagueSettingsRead::kBad:
            source.found = LeagueTotalsFound::kUnreadable;
            return source;
        case LeagueSettingsRead::kRead:
            break;
    }
    source.bbsName = settings.bbsName;
    source.statePath = OsPath(config.dataPath + std::string(kLeagueStateFileName));
    // Which league booth is which: the LOCAL lines, before the records, tell.
    std::string head;
    int error = 0;
    const WholeFileRead read = ReadLeagueStateHead(source.statePath, head, error);
    if (read == WholeFileRead::kOpenFailed && error == ENOENT) return source;
    source.found = LeagueTotalsFound::kUnreadable;
    if (read != WholeFileRead::kRead) {
        source.problem = source.statePath + ": cannot be read";
        return source;
    }
    std::string why;
    if (!ParseLeagueState(head, source.names, why)) {
        source.problem = source.statePath + " " + why;
        return source;
    }
    source.found = LeagueTotalsFound::kTotals;
    return source;
}

LeagueTotals LeagueTotalsOf(LeagueTotalsSource& source, const DoorConfig& config, int booth,
                            const BoothRecord& own) {
    LeagueTotals t;
    if (booth < 1 || booth > config.boothCount || booth > kMaxBooths) return t;
    auto unreadable = [&](std::string why) {
        t.found = LeagueTotalsFound::kUnreadable;
        t.problem = std::move(why);
        return t;
    };
    switch (source.found) {
        case LeagueTotalsFound::kNotLeague:
            return t;
        case LeagueTotalsFound::kUnreadable:
            return unreadable(source.problem);
        case LeagueTotalsFound::kTotals:
            break;
    }
    const std::string fileName = UpperName(BoothFileName(config.booths[booth]));
    std::string boothId;
    for (const auto& [id, local] : source.names.localBooths) {
        if (UpperName(local) == fileName) boothId = id;
    }
    if (boothId.empty()) return t;
    int error = 0;
    if (source.stateText.empty() &&
        ReadRegularFile(source.statePath, kMaxLeagueStateBytes, source.stateText, error) !=
            WholeFileRead::kRead) {
        source.stateText.clear();
        return unreadable(source.statePath + ": cannot be read");
    }
    LeagueState state;
    std::string why;
    if (!ParseLeagueState(source.stateText, state, why, &boothId)) {
        return unreadable(source.statePath + " " + why);
    }
    return NetworkTotals(state, boothId, own, source.bbsName);
}

LeagueTotals ReadLeagueTotals(std::string_view configDosName, const DoorConfig& config, int booth,
                              const BoothRecord& own) {
    if (booth < 1 || booth > config.boothCount || booth > kMaxBooths) return {};
    LeagueTotalsSource source = OpenLeagueTotals(configDosName, config);
    return LeagueTotalsOf(source, config, booth, own);
}

}  // namespace ballotix
