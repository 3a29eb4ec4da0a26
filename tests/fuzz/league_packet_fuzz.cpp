// Arbitrary bytes as a league packet, as a record line and as a league state file. A refusal
// is an expected outcome; a crash, or a state that does not read back the same after it was
// written, is a bug.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "league/league_apply.h"
#include "league/league_packet.h"
#include "league/league_records.h"
#include "league/league_state.h"
#include "league/league_text.h"

namespace {

using namespace ballotix;

void CheckPacket(std::string_view bytes) {
    Packet packet;
    if (ParsePacket(bytes, packet).fault != PacketFault::kNone) return;
    if (packet.signedBytes > bytes.size()) std::abort();
    LeagueState state;
    state.leagueName = packet.header.league;
    state.address = "21:1/1";
    const std::string before = LeagueStateText(state);
    const ApplyOutcome outcome = ApplyPacket(state, packet, {{}, {packet.header.from}});
    if (outcome.check.fault != PacketFault::kNone && LeagueStateText(state) != before) {
        std::abort();  // a refusal changes nothing
    }
}

void CheckState(std::string_view bytes) {
    LeagueState state;
    std::string why;
    if (!ParseLeagueState(bytes, state, why)) {
        if (why.empty()) std::abort();
        return;
    }
    const std::string text = LeagueStateText(state);
    LeagueState again;
    if (!ParseLeagueState(text, again, why) || LeagueStateText(again) != text) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!LeagueCryptoReady()) return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    CheckPacket(bytes);
    CheckPacket("BXNET 1\n" + std::string(bytes));
    LeagueRecord record;
    std::string why;
    ParseRecordLine(bytes, record, why);
    CheckState(bytes);
    CheckState("BXNET STATE 1\r\nLEAGUE\tn\r\nADDRESS\t21:1/1\r\n" + std::string(bytes));
    return 0;
}
