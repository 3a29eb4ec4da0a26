// The results of a booth as its screens show them, league totals included.
#include "door/voting/shown_results.h"

#include <algorithm>
#include <climits>
#include <string>

#include "door/session/door_context.h"
#include "door/session/log.h"
#include "league/league_totals.h"

namespace ballotix {
namespace {

int32_t ShownCount(int64_t votes) {
    return static_cast<int32_t>(std::clamp<int64_t>(votes, INT32_MIN, INT32_MAX));
}

}  // namespace

ShownResults ResultsToShow(DoorContext& ctx, int16_t booth) {
    ShownResults shown{ctx.voting.booth, {}};
    const LeagueTotals totals =
        ReadLeagueTotals(ctx.options.configFile, ctx.config, booth, ctx.voting.booth);
    if (totals.found == LeagueTotalsFound::kUnreadable) {
        WriteLog(ctx, "League totals unreadable: " + totals.problem);
        return shown;
    }
    if (totals.found != LeagueTotalsFound::kTotals) return shown;

    // The screens hold 40 choices: beyond them, the network's further choices (added on other
    // boards to a booth already full here) share the last line, so every vote is still shown.
    BoothRecord& b = shown.booth;
    const size_t count = totals.choices.size();
    const size_t own = count > kMaxChoices ? kMaxChoices - 1 : count;
    for (size_t i = 0; i < own; ++i) {
        b.Choices[i + 1] = ChoiceEntry{ShownCount(totals.choices[i].votes), totals.choices[i].text};
    }
    if (count > kMaxChoices) {
        int64_t others = 0;
        for (size_t i = own; i < count; ++i) others += totals.choices[i].votes;
        b.Choices[kMaxChoices] = ChoiceEntry{ShownCount(others), std::string(kOtherChoicesText)};
    }
    b.ChoiceCount = static_cast<int32_t>(std::min<size_t>(count, kMaxChoices));
    b.TotalVotes = ShownCount(totals.totalVotes);
    shown.leagueLine = LeagueTotalsLine(totals);
    return shown;
}

}  // namespace ballotix
