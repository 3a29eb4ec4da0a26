#pragma once
// The league state of one board, BXNET.DAT in the data directory: what this board holds of
// the league (definitions, the kept tally of every board for every booth, the members and
// their pinned keys), which booths of the configuration are league booths, what each link has
// been sent and which packets were seen. A text file of tab-separated lines:
//   BXNET STATE 1
//   LEAGUE <name>            ADDRESS <this board>     STAMP <last change stamp>
//   SEQUENCE <next packet sequence>
//   QUIET <fingerprint>      what a run found when it left nothing to do (see bxnet)
//   KEY <address> <base64 public key>                 pinned keys
//   LOCAL <booth id> <booth file name>                league booths of the configuration
//   SENT <link> <stamp>                               what the link has been sent
//   SEEN <address> <watermark> <time> <seqs above>    packets seen from a sender
//   R <stamp> <record line>                           a kept record, signed as it travels
//   END
// The records come last, so the lines before them can be read without the records.
// Every kept record carries the stamp of the change that brought it, so what a link has not
// been sent is every record stamped after the link's mark.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "base/os_files.h"
#include "league/league_records.h"

namespace ballotix {

inline constexpr std::string_view kLeagueStateFileName = "BXNET.DAT";

struct KeptRecord {
    LeagueRecord record;
    int64_t stamp = 0;
};

// The packets seen from one sender: every sequence up to the watermark, and those above it.
struct SeenPackets {
    int64_t watermark = 0;
    std::set<int64_t> above;
    std::string lastTime;  // the time the last packet gave
};

struct LeagueState {
    std::string leagueName;
    std::string address;
    int64_t stamp = 0;
    int64_t nextSequence = 1;
    std::map<std::string, std::string> keys;  // address -> 32-byte public key
    std::map<std::string, KeptRecord> members;
    std::map<std::string, KeptRecord> definitions;                      // booth id -> DEFINE
    std::map<std::string, KeptRecord> retirements;                      // booth id -> RETIRE
    std::map<std::pair<std::string, std::string>, KeptRecord> tallies;  // (booth id, board)
    std::map<std::string, std::string> localBooths;  // booth id -> booth file name here
    std::map<std::string, int64_t> sent;             // link -> stamp
    std::map<std::string, SeenPackets> seen;         // sender -> packets
    std::string quiet;  // the fingerprint of a board with nothing to do; empty when unknown
};

// The largest state file read: 100 booths of 1,000 boards at 40 choices, with room to spare.
inline constexpr size_t kMaxLeagueStateBytes = size_t{512} << 20;

// The state as its file holds it.
std::string LeagueStateText(const LeagueState& state);
// Reads a state file's text. False, with the line and what is wrong in `why`, for a damaged
// file. With onlyBooth set, records of other booths and the members are passed over unread
// (the results of one booth need no more).
bool ParseLeagueState(std::string_view text, LeagueState& state, std::string& why,
                      const std::string* onlyBooth = nullptr);

// The lines before the records, without reading the records, as a text that ParseLeagueState
// reads (with an END of its own).
WholeFileRead ReadLeagueStateHead(const std::string& osPath, std::string& head, int& error);

// The merge rule: per (booth, board) the tally of the highest generation is kept, and so for a
// booth's definition and its retirement; anything else is ignored. A kept record gets the next
// stamp. True when the record was kept.
bool MergeRecord(LeagueState& state, const LeagueRecord& record);
// Whether MergeRecord would keep it (a record not newer than what is held is ignored).
bool IsNewer(const LeagueState& state, const LeagueRecord& record);

// Packets seen: whether a sender's sequence was, and marking one.
bool WasSeen(const LeagueState& state, const std::string& sender, int64_t sequence);
void MarkSeen(LeagueState& state, const std::string& sender, int64_t sequence,
              const std::string& time);

}  // namespace ballotix
