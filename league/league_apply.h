#pragma once
// Applying a packet to the league state, all or nothing: every signature is checked against
// the keys the league knows (a member's key is pinned at its first MEMBER record, or given in
// the settings) before anything of it is kept.
#include <map>
#include <string>

#include "league/league_packet.h"
#include "league/league_state.h"

namespace ballotix {

struct ApplyOutcome {
    PacketCheck check;  // kNone when applied
    int kept = 0;       // records that were newer than what was held
};

// `givenKeys` are the keys the settings name (address -> 32 bytes); they win over any pinned
// key. On a refusal the state is as it was.
ApplyOutcome ApplyPacket(LeagueState& state, const Packet& packet,
                         const std::map<std::string, std::string>& givenKeys);

// Checks many signatures at once on the machine's processors. Each entry's result in `good`.
struct SignedLine {
    const std::string* line;
    const std::string* publicKey;
};
void VerifyRecordLines(const std::vector<SignedLine>& lines, const std::string& leagueName,
                       std::vector<char>& good);

}  // namespace ballotix
