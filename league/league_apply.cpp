#include "league/league_apply.h"

#include <algorithm>
#include <thread>

namespace ballotix {

namespace {

// Below this many signatures one thread checks them all; above, each thread takes a share.
constexpr size_t kLinesPerThread = 64;
constexpr unsigned kMaxThreads = 8;

}  // namespace

void VerifyRecordLines(const std::vector<SignedLine>& lines, const std::string& leagueName,
                       std::vector<char>& good) {
    good.assign(lines.size(), 0);
    auto check = [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i) {
            good[i] = VerifyRecord(*lines[i].line, leagueName, *lines[i].publicKey) ? 1 : 0;
        }
    };
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const size_t threads =
        std::min<size_t>({static_cast<size_t>(std::min(cores, kMaxThreads)),
                          (lines.size() + kLinesPerThread - 1) / kLinesPerThread});
    if (threads <= 1) {
        check(0, lines.size());
        return;
    }
    std::vector<std::thread> workers;
    const size_t share = (lines.size() + threads - 1) / threads;
    for (size_t t = 0; t < threads; ++t) {
        const size_t begin = t * share;
        const size_t end = std::min(lines.size(), begin + share);
        if (begin < end) workers.emplace_back(check, begin, end);
    }
    for (std::thread& w : workers) w.join();
}

ApplyOutcome ApplyPacket(LeagueState& state, const Packet& packet, const LeagueTrust& trust) {
    const std::map<std::string, std::string>& givenKeys = trust.givenKeys;
    const PacketHeader& h = packet.header;
    auto refuse = [](PacketFault fault, std::string why) {
        ApplyOutcome out;
        out.check = {fault, std::move(why)};
        return out;
    };
    if (h.league != state.leagueName) {
        return refuse(PacketFault::kUnknownLeague, "league \"" + h.league + "\" is not ours");
    }
    if (h.from == state.address) {
        return refuse(PacketFault::kFromSelf, "a packet of this board came back");
    }
    if (WasSeen(state, h.from, h.sequence)) {
        return refuse(PacketFault::kReplayed,
                      "packet " + h.from + " " + std::to_string(h.sequence) + " was seen before");
    }

    // The keys this packet is checked with: given, pinned, then pinned by its MEMBER records.
    std::map<std::string, std::string> newPins;
    auto keyOf = [&](const std::string& address) -> const std::string* {
        if (const auto it = givenKeys.find(address); it != givenKeys.end()) return &it->second;
        if (const auto it = state.keys.find(address); it != state.keys.end()) return &it->second;
        if (const auto it = newPins.find(address); it != newPins.end()) return &it->second;
        return nullptr;
    };
    // A MEMBER record is signed by the key it brings; one held already, word for word, was
    // checked when it came.
    std::vector<SignedLine> memberLines;
    std::vector<const LeagueRecord*> members;
    for (const LeagueRecord& r : packet.records) {
        if (r.kind != RecordKind::kMember) continue;
        const auto held = state.members.find(r.board);
        if (held != state.members.end() && held->second.record.line == r.line) continue;
        memberLines.push_back({&r.line, &r.publicKey});
        members.push_back(&r);
    }
    std::vector<char> good;
    VerifyRecordLines(memberLines, state.leagueName, good);
    for (size_t i = 0; i < members.size(); ++i) {
        const LeagueRecord& r = *members[i];
        if (good[i] == 0) {
            return refuse(PacketFault::kBadSignature,
                          "the MEMBER record of " + r.board + " is not signed by its key");
        }
        const std::string* known = keyOf(r.board);
        if (known != nullptr && *known != r.publicKey) {
            return refuse(PacketFault::kKeyMismatch,
                          "the key of " + r.board + " differs from the one pinned");
        }
        if (known == nullptr && (r.board != h.from || trust.links.contains(h.from))) {
            newPins[r.board] = r.publicKey;
        }
    }
    const std::string* senderKey = keyOf(h.from);
    if (senderKey == nullptr) {
        return refuse(PacketFault::kUnknownKey,
                      "the sender " + h.from + " is no link and its key is not known");
    }
    if (!VerifyBytes(packet.signedPart, packet.signature, *senderKey)) {
        return refuse(PacketFault::kBadSignature, "the packet is not signed by " + h.from);
    }

    // Only what would be kept needs its origin's signature checked: the rest changes nothing.
    std::vector<SignedLine> toCheck;
    std::vector<const LeagueRecord*> checked;
    for (const LeagueRecord& r : packet.records) {
        if (r.kind == RecordKind::kMember || !IsNewer(state, r)) continue;
        const std::string* key = keyOf(SignerOf(r));
        if (key == nullptr) {
            return refuse(PacketFault::kUnknownKey, "no key is known for " + SignerOf(r));
        }
        toCheck.push_back({&r.line, key});
        checked.push_back(&r);
    }
    VerifyRecordLines(toCheck, state.leagueName, good);
    for (size_t i = 0; i < good.size(); ++i) {
        if (good[i] == 0) {
            return refuse(PacketFault::kBadSignature,
                          "a record of " + SignerOf(*checked[i]) + " is not signed by its key");
        }
    }

    ApplyOutcome out;
    for (auto& [address, key] : newPins) state.keys[address] = key;
    for (const LeagueRecord& r : packet.records) {
        // This board's own records and booths are its own business: never taken from outside.
        if (r.board == state.address) continue;
        if (r.kind == RecordKind::kMember && !state.keys.contains(r.board) &&
            !givenKeys.contains(r.board)) {
            continue;
        }
        if (MergeRecord(state, r)) ++out.kept;
    }
    MarkSeen(state, h.from, h.sequence, h.time);
    return out;
}

}  // namespace ballotix
