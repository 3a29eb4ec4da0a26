#include "league/league_maintenance.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>

#include "base/directory_listing.h"
#include "base/directory_lock.h"
#include "base/file_commit.h"
#include "base/file_replace.h"
#include "base/os_files.h"
#include "base/text_helpers.h"
#include "league/league_apply.h"
#include "league/league_packet.h"
#include "league/league_text.h"

namespace ballotix {

namespace {

constexpr std::string_view kBadDirName = "BXNET.BAD";
// A batch of packets is applied in one commit; so many at most, and files forwarded.
constexpr size_t kPacketsPerBatch = 32;
constexpr size_t kFilesPerCommit = 40;
// A packet that is too large is moved aside by copying when a rename cannot move it; larger
// than this it is only removed.
constexpr size_t kMaxCopiedBytes = size_t{16} << 20;
constexpr std::string_view kOtherSenders = "others";

struct LinkSummary {
    int in = 0;
    int applied = 0;
    int forwarded = 0;
    int out = 0;
    std::map<std::string, int> refused;
};

struct InboundPacket {
    std::string dir;  // operating-system paths
    std::string name;
    std::string Path() const { return dir + "/" + name; }
};

bool EndsWithPacketSuffix(std::string_view name) {
    if (name.size() <= kPacketSuffix.size()) return false;
    return UpperCase(name.substr(name.size() - kPacketSuffix.size())) == UpperCase(kPacketSuffix);
}

bool IsPacketName(std::string_view name) {
    if (name.size() > 100) return false;
    for (unsigned char c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
        if (!plain) return false;
    }
    return true;
}

std::vector<InboundPacket> WaitingPackets(const Board& board) {
    std::vector<InboundPacket> found;
    for (const std::string& dosDir : board.settings.inboundDirs) {
        std::string dir = OsPath(dosDir);
        while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
        DIR* d = opendir(dir.c_str());
        if (d == nullptr) continue;
        while (const dirent* e = readdir(d)) {
            const std::string name = e->d_name;
            // Dot files are what is still being written; other files are the mailer's own. A
            // packet's name is only letters, digits, "-", "_" and ".": it is used again for the
            // refused copy and the forwarded one, so it must name nothing outside them.
            if (name.empty() || name[0] == '.' || !EndsWithPacketSuffix(name) ||
                !IsPacketName(name)) {
                continue;
            }
            struct stat st {};
            if (lstat((dir + "/" + name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
            found.push_back({dir, name});
        }
        closedir(d);
    }
    std::sort(found.begin(), found.end(), [](const InboundPacket& a, const InboundPacket& b) {
        return a.name != b.name ? a.name < b.name : a.dir < b.dir;
    });
    return found;
}

const LeagueLink* LinkOf(const Board& board, std::string_view address) {
    for (const LeagueLink& link : board.settings.links) {
        if (link.address == address) return &link;
    }
    return nullptr;
}

std::string BadDir(const Board& board) {
    return OsPath(board.config.dataPath + std::string(kBadDirName));
}

// Moves a refused packet into the bad directory beside a .why file that says why. Nothing of
// the state depends on it: a kill between the two leaves the packet waiting, refused again.
void MoveAside(BxnetContext& ctx, const Board& board, const InboundPacket& packet,
               const std::string& sender, const PacketCheck& check) {
    const std::string dir = BadDir(board);
    mkdir(dir.c_str(), 0700);
    DropSharedListings();  // the lookups of the lock held read the directories again
    std::string name = packet.name;
    for (int n = 1; !FileAbsent(dir + "/" + name) || !FileAbsent(dir + "/" + name + ".why"); ++n) {
        name = packet.name + "." + std::to_string(n);
    }
    const std::string reason = std::string(PacketFaultWord(check.fault)) + ": " + check.why;
    TryCommitTextFile({dir + "/" + name + ".why", "from " + sender + "\r\n" + reason + "\r\n"});
    if (rename(packet.Path().c_str(), (dir + "/" + name).c_str()) != 0) {
        std::string bytes;
        int error = 0;
        if (ReadRegularFile(packet.Path(), kMaxCopiedBytes, bytes, error) == WholeFileRead::kRead) {
            TryCommitTextFile({dir + "/" + name, bytes});
        }
        unlink(packet.Path().c_str());
    }
    DropSharedListings();
    LogLeague(ctx, board, "refused " + packet.Path() + " from " + sender + ": " + reason);
}

// Where a packet for another board goes: to that board when it is a link, else to every link
// it has not been through.
std::vector<const LeagueLink*> ForwardTargets(const Board& board, const Packet& packet) {
    std::vector<const LeagueLink*> targets;
    auto been = [&](const std::string& address) {
        return address == packet.header.from ||
               std::find(packet.via.begin(), packet.via.end(), address) != packet.via.end();
    };
    if (const LeagueLink* direct = LinkOf(board, packet.header.to)) {
        if (!been(direct->address)) targets.push_back(direct);
        return targets;
    }
    for (const LeagueLink& link : board.settings.links) {
        if (!been(link.address)) targets.push_back(&link);
    }
    return targets;
}

// The link a packet came in from: the last board it went through.
std::string DeliveredBy(const Board& board, const Packet& packet) {
    const std::string& hop = packet.via.empty() ? packet.header.from : packet.via.back();
    return LinkOf(board, hop) != nullptr ? hop : std::string(kOtherSenders);
}

struct Batch {
    std::vector<TextOutFile> forwards;
    std::vector<InboundPacket> applied;
};

bool CommitBatch(BxnetContext& ctx, Board& board, Batch& batch) {
    if (batch.applied.empty()) return true;
    if (!CommitWithState(ctx, board, std::move(batch.forwards))) return false;
    Step(ctx, "applied");
    // Strictly after the commit: a packet whose removal a kill prevents is seen next time.
    for (const InboundPacket& p : batch.applied) {
        unlink(p.Path().c_str());
        DropSharedListings();
        Step(ctx, "removed " + p.name);
    }
    SyncDirectory(batch.applied.front().dir);
    batch = Batch{};
    return true;
}

bool ReadInbound(BxnetContext& ctx, Board& board, std::map<std::string, LinkSummary>& summary) {
    LeagueTrust trust{board.settings.givenKeys, {}};
    for (const LeagueLink& link : board.settings.links) trust.links.insert(link.address);
    Batch batch;
    for (const InboundPacket& inbound : WaitingPackets(board)) {
        Step(ctx, "read " + inbound.name);
        std::string bytes;
        int error = 0;
        Packet packet;
        PacketCheck check;
        switch (ReadRegularFile(inbound.Path(), kMaxPacketBytes, bytes, error)) {
            case WholeFileRead::kRead:
                check = ParsePacket(bytes, packet);
                break;
            case WholeFileRead::kTooLarge:
                check = {PacketFault::kTooLarge,
                         "more than " + std::to_string(kMaxPacketBytes) + " bytes"};
                break;
            default:
                continue;  // gone meanwhile, or not ours to read: the mailer's business
        }
        std::string sender = check.fault == PacketFault::kNone ? DeliveredBy(board, packet)
                             : LinkOf(board, packet.header.from) != nullptr
                                 ? packet.header.from
                                 : std::string(kOtherSenders);
        if (check.fault == PacketFault::kNone) {
            const ApplyOutcome outcome = ApplyPacket(board.state, packet, trust);
            check = outcome.check;
        }
        LinkSummary& s = summary[sender];
        ++s.in;
        if (check.fault != PacketFault::kNone) {
            ++s.refused[std::string(PacketFaultWord(check.fault))];
            MoveAside(
                ctx, board, inbound,
                packet.header.from.empty() ? std::string("an unknown board") : packet.header.from,
                check);
            Step(ctx, "refused " + inbound.name);
            continue;
        }
        ++s.applied;
        if (packet.header.to != board.state.address) {
            for (const LeagueLink* link : ForwardTargets(board, packet)) {
                batch.forwards.push_back({link->filebox + "/" + inbound.name,
                                          ForwardedPacket(bytes, packet, board.state.address)});
                ++summary[link->address].forwarded;
            }
        }
        batch.applied.push_back(inbound);
        if (batch.applied.size() >= kPacketsPerBatch || batch.forwards.size() >= kFilesPerCommit) {
            if (!CommitBatch(ctx, board, batch)) return false;
        }
    }
    return CommitBatch(ctx, board, batch);
}

// The records a link has not been sent, oldest change first; never what it signed itself.
std::vector<const KeptRecord*> UnsentRecords(const Board& board, const std::string& link) {
    const auto mark = board.state.sent.find(link);
    const int64_t sentUpTo = mark == board.state.sent.end() ? 0 : mark->second;
    std::vector<const KeptRecord*> records;
    auto consider = [&](const KeptRecord& kept) {
        if (kept.stamp > sentUpTo && SignerOf(kept.record) != link) records.push_back(&kept);
    };
    for (const auto& [k, kept] : board.state.members) consider(kept);
    for (const auto& [k, kept] : board.state.definitions) consider(kept);
    for (const auto& [k, kept] : board.state.retirements) consider(kept);
    for (const auto& [k, kept] : board.state.tallies) consider(kept);
    std::sort(records.begin(), records.end(),
              [](const KeptRecord* a, const KeptRecord* b) { return a->stamp < b->stamp; });
    return records;
}

bool SendToLinks(BxnetContext& ctx, Board& board, std::map<std::string, LinkSummary>& summary) {
    std::vector<TextOutFile> files;
    for (const LeagueLink& link : board.settings.links) {
        const std::vector<const KeptRecord*> records = UnsentRecords(board, link.address);
        // Everything up to now is the link's, also what it signed itself and is not sent.
        if (records.empty()) board.state.sent[link.address] = board.state.stamp;
        size_t next = 0;
        while (next < records.size()) {
            // One packet: the MEMBER records of every signer in it first, so each packet can be
            // checked on its own whatever order packets arrive in.
            std::vector<std::string> members;
            std::vector<std::string> lines;
            std::set<std::string> signers;
            size_t bytes = kPacketFrame;
            int64_t lastStamp = 0;
            auto addSigner = [&](const std::string& signer) -> size_t {
                if (signers.contains(signer)) return 0;
                const auto m = board.state.members.find(signer);
                return m == board.state.members.end() ? 0 : m->second.record.line.size() + 1;
            };
            const std::string& self = board.state.address;
            bytes += addSigner(self);
            members.push_back(board.state.members[self].record.line);
            signers.insert(self);
            while (next < records.size()) {
                const LeagueRecord& r = records[next]->record;
                const size_t extra = (r.kind == RecordKind::kMember ? 0 : addSigner(SignerOf(r)));
                const size_t need = r.line.size() + 1 + extra;
                if (!lines.empty() && bytes + need > kMaxPacketBytes) break;
                bytes += need;
                if (r.kind == RecordKind::kMember) {
                    if (!signers.contains(r.board)) {
                        members.push_back(r.line);
                        signers.insert(r.board);
                    }
                } else {
                    if (extra != 0) {
                        members.push_back(board.state.members[SignerOf(r)].record.line);
                        signers.insert(SignerOf(r));
                    }
                    lines.push_back(r.line);
                }
                lastStamp = records[next]->stamp;
                ++next;
            }
            members.insert(members.end(), lines.begin(), lines.end());
            PacketHeader header{board.state.leagueName, self, link.address,
                                board.state.nextSequence++, LeagueTimeText(*ctx.clock)};
            files.push_back({link.filebox + "/" + PacketFileName(self, header.sequence),
                             WritePacket(header, members, board.keys.secretKey)});
            board.state.sent[link.address] = lastStamp;
            ++summary[link.address].out;
            if (next == records.size()) board.state.sent[link.address] = board.state.stamp;
            if (files.size() >= kFilesPerCommit) {
                if (!CommitWithState(ctx, board, std::move(files))) return false;
                files.clear();
                Step(ctx, "sent");
            }
        }
    }
    if (files.empty()) return true;
    if (!CommitWithState(ctx, board, std::move(files))) return false;
    Step(ctx, "sent");
    return true;
}

void PrintSummary(BxnetContext& ctx, const Board& board,
                  const std::map<std::string, LinkSummary>& summary) {
    auto print = [&](const std::string& name, const LinkSummary& s) {
        std::string refused = std::to_string([&] {
            int n = 0;
            for (const auto& [why, count] : s.refused) n += count;
            return n;
        }());
        refused += " refused";
        if (!s.refused.empty()) {
            refused += " (";
            bool first = true;
            for (const auto& [why, count] : s.refused) {
                refused += (first ? "" : ", ") + std::to_string(count) + " " + why;
                first = false;
            }
            refused += ")";
        }
        std::fprintf(ctx.out, "%s: %d in, %d applied, %s, %d forwarded, %d out\n", name.c_str(),
                     s.in, s.applied, refused.c_str(), s.forwarded, s.out);
    };
    for (const LeagueLink& link : board.settings.links) {
        const auto it = summary.find(link.address);
        print(link.address, it == summary.end() ? LinkSummary{} : it->second);
    }
    if (const auto it = summary.find(std::string(kOtherSenders)); it != summary.end()) {
        print(it->first, it->second);
    }
}

// Under the lock: the state as the files hold it, or a reason told.
bool OpenLocked(BxnetContext& ctx, Board& board) {
    for (const LeagueLink& link : board.settings.links) {
        // Packets a killed run left half written; dot files, which the mailer passes over.
        RemoveLeftOverTemps(OsPath(link.filebox),
                            [](std::string_view name) { return EndsWithPacketSuffix(name); });
    }
    return LoadBoardState(ctx, board);
}

// A run that would find what the last one left: no packet waiting, and the settings, the
// configuration, the key and the league booths as they were when nothing was left to do.
bool NothingToDo(BxnetContext& ctx, Board& board) {
    for (const LeagueLink& link : board.settings.links) {
        RemoveLeftOverTemps(OsPath(link.filebox),
                            [](std::string_view name) { return EndsWithPacketSuffix(name); });
    }
    if (!WaitingPackets(board).empty()) return false;
    std::string why;
    if (FileAbsent(board.config.dataPath + std::string(kLeagueKeyFileName)) ||
        ReadOrMakeBoardKeys(board.config.dataPath, board.keys, why) != KeyRead::kRead) {
        return false;
    }
    std::string head;
    int error = 0;
    LeagueState s;
    const std::string path = OsPath(board.config.dataPath + std::string(kLeagueStateFileName));
    if (ReadLeagueStateHead(path, head, error) != WholeFileRead::kRead ||
        !ParseLeagueState(head, s, why) || s.quiet.empty() || s.leagueName != board.settings.name ||
        s.address != board.settings.address) {
        return false;
    }
    return QuietFingerprint(ctx, board, s.localBooths) == s.quiet;
}

int BoothNumberChecked(BxnetContext& ctx, const Board& board, int booth) {
    if (booth < 1 || booth > board.config.boothCount) {
        Complain(ctx, "the configuration has no booth " + std::to_string(booth));
        return 0;
    }
    return booth;
}

// The league booth of this board that booth n of the configuration is; empty when none.
std::string LeagueBoothOf(const Board& board, int booth) {
    const std::string name = UpperCase(BoothFileName(board.config.booths[booth]));
    for (const auto& [id, local] : board.state.localBooths) {
        if (UpperCase(local) == name) return id;
    }
    return {};
}

}  // namespace

int RunMaintenance(BxnetContext& ctx) {
    Board board;
    if (!OpenBoard(ctx, board)) return kBxnetUnusable;
    DirectoryLock lock(board.config.dataPath, ctx.configFile);
    std::map<std::string, LinkSummary> summary;
    if (NothingToDo(ctx, board)) {
        PrintSummary(ctx, board, summary);
        return kBxnetDone;
    }
    if (!OpenLocked(ctx, board)) return kBxnetUnusable;
    if (!ReadInbound(ctx, board, summary)) return kBxnetUnusable;
    if (!ReconcileBooths(ctx, board)) return kBxnetUnusable;
    if (!SendToLinks(ctx, board, summary)) return kBxnetUnusable;
    if (!FinishRun(ctx, board)) return kBxnetUnusable;
    PrintSummary(ctx, board, summary);
    return kBxnetDone;
}

int RunShare(BxnetContext& ctx, int booth) {
    Board board;
    if (!OpenBoard(ctx, board) || BoothNumberChecked(ctx, board, booth) == 0) {
        return kBxnetUnusable;
    }
    DirectoryLock lock(board.config.dataPath, ctx.configFile);
    if (!OpenLocked(ctx, board)) return kBxnetUnusable;
    if (const std::string id = LeagueBoothOf(board, booth); !id.empty()) {
        Complain(ctx, "booth " + std::to_string(booth) + " is a league booth already: " + id);
        return kBxnetUnusable;
    }
    const std::string fileName = BoothFileName(board.config.booths[booth]);
    BoothRecord record;
    if (!ReadBoothFile(ctx, board, fileName, record)) return kBxnetUnusable;
    const std::string id = MakeBoothId(board.state.address, fileName, record.CreatedOn);
    if (id.empty()) {
        Complain(ctx, "booth " + std::to_string(booth) +
                          " cannot be shared: its file name and creation date make no booth id");
        return kBxnetUnusable;
    }
    if (board.state.definitions.contains(id)) {
        Complain(ctx, id + " was shared before and is retired: the league keeps it retired");
        return kBxnetUnusable;
    }
    board.state.localBooths[id] = fileName;
    RefreshOwnDefinition(board, id, record);
    RefreshOwnTally(board, id, record);
    if (!CommitWithState(ctx, board, {})) return kBxnetUnusable;
    std::fprintf(ctx.out, "Booth %d (%s) is shared as %s\n", booth, fileName.c_str(), id.c_str());
    return kBxnetDone;
}

int RunUnshare(BxnetContext& ctx, int booth) {
    Board board;
    if (!OpenBoard(ctx, board) || BoothNumberChecked(ctx, board, booth) == 0) {
        return kBxnetUnusable;
    }
    DirectoryLock lock(board.config.dataPath, ctx.configFile);
    if (!OpenLocked(ctx, board)) return kBxnetUnusable;
    const std::string id = LeagueBoothOf(board, booth);
    BoothIdParts parts;
    if (id.empty() || !SplitBoothId(id, parts)) {
        Complain(ctx, "booth " + std::to_string(booth) + " is no league booth");
        return kBxnetUnusable;
    }
    if (parts.origin != board.state.address) {
        Complain(ctx, id + " is shared by " + parts.origin + ": only it may retire the booth");
        return kBxnetUnusable;
    }
    LeagueRecord retire;
    retire.kind = RecordKind::kRetire;
    retire.boothId = id;
    retire.board = board.state.address;
    retire.generation = board.state.definitions[id].record.generation + 1;
    SignRecord(retire, board.state.leagueName, board.keys.secretKey);
    MergeRecord(board.state, retire);
    // The booth keeps its last network totals here at once, as on every other board.
    if (!ReconcileBooths(ctx, board)) return kBxnetUnusable;
    std::fprintf(ctx.out, "Booth %d (%s) is retired from the league: %s\n", booth,
                 BoothFileName(board.config.booths[booth]).c_str(), id.c_str());
    return kBxnetDone;
}

int RunJoin(BxnetContext& ctx, const std::string& boothId) {
    Board board;
    if (!OpenBoard(ctx, board)) return kBxnetUnusable;
    DirectoryLock lock(board.config.dataPath, ctx.configFile);
    if (!OpenLocked(ctx, board)) return kBxnetUnusable;
    return JoinBooth(ctx, board, boothId) ? kBxnetDone : kBxnetUnusable;
}

}  // namespace ballotix
