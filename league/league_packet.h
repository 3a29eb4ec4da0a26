#pragma once
// A league packet: one UTF-8 text file of at most kMaxPacketBytes, lines ending in LF:
//   BXNET 1
//   LEAGUE <name>
//   FROM <sender>
//   TO <receiver>
//   ID <sender> <sequence>          the packet id
//   TIME <when it was written>
//   <records, one a line (league/league_records.h)>
//   END <the sender's signature over every byte before this line>
//   VIA <address>                   boards that forwarded it, unsigned: only routing hints
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "league/league_records.h"

namespace ballotix {

inline constexpr size_t kMaxPacketBytes = 256 * 1024;
// What a packet of this board has room for besides its records: header and trailer.
inline constexpr size_t kPacketFrame = 1024;
// Packets are recognised in the inbound directories by this ending (any case).
inline constexpr std::string_view kPacketSuffix = ".bxn";

struct PacketHeader {
    std::string league;
    std::string from;
    std::string to;
    int64_t sequence = 0;
    std::string time;
};

struct Packet {
    PacketHeader header;
    std::vector<LeagueRecord> records;
    std::string signedPart;  // the bytes the trailer's signature covers
    std::string signature;   // base64
    std::vector<std::string> via;
    size_t signedBytes = 0;  // where the trailer starts
};

// The file name of a packet: unique per packet id, the same on every board.
std::string PacketFileName(std::string_view from, int64_t sequence);

// A whole packet: header, the record lines as given, and the trailer signed with the sender's
// 64-byte secret key.
std::string WritePacket(const PacketHeader& header, const std::vector<std::string>& recordLines,
                        std::string_view secretKey);
// The bytes to forward: the packet up to its trailer, the boards it went through, and this one.
std::string ForwardedPacket(std::string_view bytes, const Packet& packet,
                            std::string_view forwarder);

enum class PacketFault {
    kNone,
    kTooLarge,
    kDamaged,
    kTruncated,
    kOverLong,
    kUnknownLeague,
    kBadSignature,
    kUnknownKey,
    kKeyMismatch,
    kReplayed,
    kFromSelf,
};
// The short word for a refusal in the summary ("bad signature").
std::string_view PacketFaultWord(PacketFault fault);

struct PacketCheck {
    PacketFault fault = PacketFault::kNone;
    std::string why;
};
// Reads a packet's structure and records; signatures are checked against the league's keys
// when it is applied (league/league_apply.h). On a fault, packet.header.from names the sender
// when the header could tell it.
PacketCheck ParsePacket(std::string_view bytes, Packet& packet);

}  // namespace ballotix
