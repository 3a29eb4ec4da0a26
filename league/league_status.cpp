// bxnet CONFIGFILE status: the league as this board holds it.
#include <cstdio>

#include "base/directory_lock.h"
#include "base/text_helpers.h"
#include "league/league_maintenance.h"
#include "league/league_text.h"
#include "league/league_totals.h"

namespace ballotix {

namespace {

// Texts of the booth files go to a Linux terminal as UTF-8.
std::string Shown(std::string_view cp437) {
    return PacketTextOf(cp437);
}

}  // namespace

int RunStatus(BxnetContext& ctx) {
    Board board;
    if (!OpenBoard(ctx, board)) return kBxnetUnusable;
    DirectoryLock lock(board.config.dataPath, ctx.configFile);
    if (!LoadBoardState(ctx, board)) return kBxnetUnusable;
    const LeagueState& s = board.state;
    std::FILE* out = ctx.out;
    std::fprintf(out, "League %s: this board %s (%s)\n", s.leagueName.c_str(), s.address.c_str(),
                 Shown(board.settings.bbsName).c_str());
    std::fprintf(out, "Public key: %s\n", Base64Encode(board.keys.publicKey).c_str());
    std::fprintf(out, "\nMembers seen:\n");
    int members = 0;
    for (const auto& [address, kept] : s.members) {
        if (address == s.address) continue;
        const auto seen = s.seen.find(address);
        std::fprintf(out, "  %-16s %-40s last packet %s\n", address.c_str(),
                     Shown(kept.record.bbsName).c_str(),
                     seen == s.seen.end() ? "none directly" : seen->second.lastTime.c_str());
        ++members;
    }
    if (members == 0) std::fprintf(out, "  none yet\n");
    std::fprintf(out, "\nLeague booths:\n");
    if (s.definitions.empty()) std::fprintf(out, "  none yet\n");
    for (const auto& [id, kept] : s.definitions) {
        const LeagueRecord& def = kept.record;
        const bool retired = s.retirements.contains(id);
        const auto local = s.localBooths.find(id);
        BoothRecord own;
        std::string where = retired ? "retired" : "not joined";
        if (local != s.localBooths.end()) {
            where = "booth file " + local->second;
            if (ConfigBoothOf(board.config, local->second) == 0) {
                where += " (not in the configuration)";
            } else if (!ReadBoothFile(ctx, board, local->second, own)) {
                where += " (unreadable)";
            }
        } else {
            // Not counted here: the definition's choices with what the others count.
            own.ChoiceCount = 0;
        }
        const LeagueTotals totals = NetworkTotals(s, id, own, board.settings.bbsName);
        const int boards = totals.boardsCounted - (local == s.localBooths.end() ? 1 : 0);
        std::fprintf(out, "  %s \"%s\" (%s, generation %lld)\n", id.c_str(),
                     Shown(def.boothName).c_str(), where.c_str(),
                     static_cast<long long>(def.generation));
        std::fprintf(out, "    %s\n", Shown(def.question).c_str());
        std::fprintf(out, "    %d board%s counted, %lld votes\n", boards, boards == 1 ? "" : "s",
                     static_cast<long long>(totals.totalVotes));
        for (const LeagueChoiceTotal& c : totals.choices) {
            std::fprintf(out, "    %8lld  %s\n", static_cast<long long>(c.votes),
                         Shown(c.text).c_str());
        }
    }
    return kBxnetDone;
}

}  // namespace ballotix
