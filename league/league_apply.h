#pragma once
// Applying a packet to the league state, all or nothing: every signature is checked against
// the keys the league knows (a member's key is pinned at its first MEMBER record, or given in
// the settings) before anything of it is kept.
#include <map>
#include <set>
#include <string>

#include "league/league_packet.h"
#include "league/league_state.h"

namespace ballotix {

struct ApplyOutcome {
    PacketCheck check;  // kNone when applied
    int kept = 0;       // records that were newer than what was held
};

// Whom a board takes packets from: its links, whose keys are pinned at their first packet or
// given in the settings, and the members it knows already. A board that is neither may not
// bring its own key: it becomes known through the MEMBER record a known board relays.
struct LeagueTrust {
    std::map<std::string, std::string> givenKeys;  // address -> 32 bytes; win over pinned keys
    std::set<std::string> links;
};
// On a refusal the state is as it was.
ApplyOutcome ApplyPacket(LeagueState& state, const Packet& packet, const LeagueTrust& trust);

// Checks many signatures at once on the machine's processors. Each entry's result in `good`.
struct SignedLine {
    const std::string* line;
    const std::string* publicKey;
};
void VerifyRecordLines(const std::vector<SignedLine>& lines, const std::string& leagueName,
                       std::vector<char>& good);

}  // namespace ballotix
