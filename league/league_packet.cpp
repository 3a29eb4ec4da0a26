#include "league/league_packet.h"

#include <cstdio>

#include "league/league_text.h"

namespace ballotix {

namespace {

constexpr std::string_view kMagic = "BXNET 1";

}  // namespace

std::string PacketFileName(std::string_view from, int64_t sequence) {
    std::string name = "bx";
    for (char c : from) name += (c >= '0' && c <= '9') ? c : '-';
    char digits[24];
    std::snprintf(digits, sizeof digits, "-%08lld", static_cast<long long>(sequence));
    name += digits;
    name += kPacketSuffix;
    return name;
}

std::string WritePacket(const PacketHeader& h, const std::vector<std::string>& recordLines,
                        std::string_view secretKey) {
    std::string text(kMagic);
    text += "\nLEAGUE\t" + h.league + "\nFROM\t" + h.from + "\nTO\t" + h.to + "\nID\t" + h.from +
            "\t" + std::to_string(h.sequence) + "\nTIME\t" + h.time + "\n";
    for (const std::string& line : recordLines) {
        text += line;
        text += '\n';
    }
    const std::string signature = SignBytes(text, secretKey);
    text += "END\t" + signature + "\n";
    return text;
}

std::string ForwardedPacket(std::string_view bytes, const Packet& packet,
                            std::string_view forwarder) {
    std::string text(bytes.substr(0, packet.signedBytes));
    text += "END\t" + packet.signature + "\n";
    for (const std::string& via : packet.via) text += "VIA\t" + via + "\n";
    text += "VIA\t" + std::string(forwarder) + "\n";
    return text;
}

std::string_view PacketFaultWord(PacketFault fault) {
    switch (fault) {
        case PacketFault::kNone:
            return "none";
        case PacketFault::kTooLarge:
            return "too large";
        case PacketFault::kDamaged:
            return "damaged";
        case PacketFault::kTruncated:
            return "truncated";
        case PacketFault::kOverLong:
            return "over-long text";
        case PacketFault::kUnknownLeague:
            return "unknown league";
        case PacketFault::kBadSignature:
            return "bad signature";
        case PacketFault::kUnknownKey:
            return "unknown key";
        case PacketFault::kKeyMismatch:
            return "key differs";
        case PacketFault::kReplayed:
            return "replayed";
        case PacketFault::kFromSelf:
            return "from this board";
    }
    return "";
}

PacketCheck ParsePacket(std::string_view bytes, Packet& packet) {
    if (bytes.size() > kMaxPacketBytes) {
        return {PacketFault::kTooLarge, std::to_string(bytes.size()) + " bytes, more than " +
                                            std::to_string(kMaxPacketBytes)};
    }
    Packet p;
    std::vector<std::string_view> lines;
    size_t at = 0;
    bool cut = false;
    while (at < bytes.size()) {
        const size_t lf = bytes.find('\n', at);
        if (lf == std::string_view::npos) {
            lines.push_back(bytes.substr(at));
            cut = true;
            break;
        }
        lines.push_back(bytes.substr(at, lf - at));
        at = lf + 1;
    }
    if (lines.empty() || lines[0] != kMagic) return {PacketFault::kDamaged, "no BXNET 1 header"};
    // The header first: a refusal further on can still name the sender.
    auto headerField = [&](size_t i, std::string_view name, size_t count) {
        std::vector<std::string_view> f;
        if (i < lines.size() && !(cut && i == lines.size() - 1)) f = SplitFields(lines[i]);
        if (f.size() != count || f[0] != name) f.clear();
        return f;
    };
    const auto league = headerField(1, "LEAGUE", 2);
    const auto from = headerField(2, "FROM", 2);
    const auto to = headerField(3, "TO", 2);
    const auto id = headerField(4, "ID", 3);
    const auto time = headerField(5, "TIME", 2);
    if (!from.empty() && NormalBoardAddress(from[1]) == from[1]) {
        packet.header.from = std::string(from[1]);
    }
    size_t end = 0;
    size_t offset = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].starts_with("END\t")) {
            end = i;
            break;
        }
        offset += lines[i].size() + 1;
    }
    if (end == 0) return {PacketFault::kTruncated, "no END line: the packet is cut short"};
    if (end == lines.size() - 1 && cut) return {PacketFault::kTruncated, "the END line is cut"};
    if (league.empty() || from.empty() || to.empty() || id.empty() || time.empty() || end < 6) {
        return {PacketFault::kDamaged, "a damaged header"};
    }
    p.signedBytes = offset;
    p.signature = std::string(lines[end].substr(4));
    for (size_t i = end + 1; i < lines.size(); ++i) {
        const std::vector<std::string_view> f = SplitFields(lines[i]);
        if (f.size() != 2 || f[0] != "VIA" || NormalBoardAddress(f[1]) != f[1]) {
            if (cut && i == lines.size() - 1) break;  // a routing hint cut short: no harm
            return {PacketFault::kDamaged, "line " + std::to_string(i + 1) + ": no VIA line"};
        }
        p.via.emplace_back(f[1]);
    }
    p.header.league = std::string(league[1]);
    p.header.from = NormalBoardAddress(from[1]);
    p.header.to = NormalBoardAddress(to[1]);
    const auto sequence = ParseCount(id[2], kMaxGeneration);
    if (p.header.from.empty() || p.header.from != from[1] || p.header.to.empty() ||
        p.header.to != to[1] || id[1] != from[1] || !sequence || *sequence == 0) {
        return {PacketFault::kDamaged, "a damaged header"};
    }
    p.header.sequence = *sequence;
    p.header.time = std::string(time[1]);
    for (size_t i = 6; i < end; ++i) {
        LeagueRecord r;
        std::string why;
        switch (ParseRecordLine(lines[i], r, why)) {
            case RecordParse::kRead:
                break;
            case RecordParse::kDamaged:
                return {PacketFault::kDamaged, "line " + std::to_string(i + 1) + ": " + why};
            case RecordParse::kOverLong:
                return {PacketFault::kOverLong, "line " + std::to_string(i + 1) + ": " + why};
        }
        p.records.push_back(std::move(r));
    }
    p.signedPart = std::string(bytes.substr(0, p.signedBytes));
    packet = std::move(p);
    return {};
}

}  // namespace ballotix
