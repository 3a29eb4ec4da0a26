#include "league/league_state.h"

#include <sodium.h>
#include <unistd.h>

#include <cerrno>

#include "league/league_text.h"

namespace ballotix {

namespace {

constexpr std::string_view kStateHeader = "BXNET STATE 1";
// Sequences seen above the watermark that are kept; past it the oldest gap counts as seen (a
// packet lost for good must not make the list grow without end).
constexpr size_t kMaxSeenAbove = 1024;

void Line(std::string& out, std::initializer_list<std::string_view> fields) {
    bool first = true;
    for (std::string_view f : fields) {
        if (!first) out += '\t';
        out += f;
        first = false;
    }
    out += "\r\n";
}

void Record(std::string& out, const KeptRecord& kept) {
    out += "R\t";
    out += std::to_string(kept.stamp);
    out += '\t';
    out += kept.record.line;
    out += "\r\n";
}

// The booth id a record line names: its second field for DEFINE, TALLY and RETIRE.
std::string_view BoothIdOfLine(std::string_view line) {
    const size_t tab = line.find('\t');
    if (tab == std::string_view::npos) return {};
    const size_t next = line.find('\t', tab + 1);
    if (next == std::string_view::npos) return {};
    return line.substr(tab + 1, next - tab - 1);
}

}  // namespace

std::string LeagueStateText(const LeagueState& s) {
    std::string out;
    out.reserve(256 + 200 * (s.tallies.size() + s.members.size() + s.definitions.size()));
    Line(out, {kStateHeader});
    Line(out, {"LEAGUE", s.leagueName});
    Line(out, {"ADDRESS", s.address});
    Line(out, {"STAMP", std::to_string(s.stamp)});
    Line(out, {"SEQUENCE", std::to_string(s.nextSequence)});
    if (!s.quiet.empty()) Line(out, {"QUIET", s.quiet});
    for (const auto& [address, key] : s.keys) Line(out, {"KEY", address, Base64Encode(key)});
    for (const auto& [id, name] : s.localBooths) Line(out, {"LOCAL", id, name});
    for (const auto& [link, stamp] : s.sent) Line(out, {"SENT", link, std::to_string(stamp)});
    for (const auto& [sender, seen] : s.seen) {
        std::string above;
        for (int64_t n : seen.above) {
            if (!above.empty()) above += ',';
            above += std::to_string(n);
        }
        Line(out, {"SEEN", sender, std::to_string(seen.watermark), seen.lastTime, above});
    }
    for (const auto& [address, kept] : s.members) Record(out, kept);
    for (const auto& [id, kept] : s.definitions) Record(out, kept);
    for (const auto& [id, kept] : s.retirements) Record(out, kept);
    for (const auto& [key, kept] : s.tallies) Record(out, kept);
    Line(out, {"END"});
    return out;
}

bool ParseLeagueState(std::string_view text, LeagueState& state, std::string& why,
                      const std::string* onlyBooth) {
    LeagueState s;
    size_t at = 0;
    int lineNumber = 0;
    bool ended = false;
    bool inRecords = false;  // the settings lines all come before the records
    auto fail = [&](std::string_view what) {
        why = "line " + std::to_string(lineNumber) + ": " + std::string(what);
        return false;
    };
    while (at < text.size()) {
        size_t lf = text.find('\n', at);
        if (lf == std::string_view::npos) lf = text.size();
        std::string_view line = text.substr(at, lf - at);
        at = lf + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (ended) {
            if (!line.empty()) return fail("text after END");
            continue;
        }
        if (lineNumber == 1) {
            if (line != kStateHeader) return fail("not a league state file");
            continue;
        }
        if (line == "END") {
            ended = true;
            continue;
        }
        if (line.size() > 2 && line[0] == 'R' && line[1] == '\t') {
            inRecords = true;
            const size_t tab = line.find('\t', 2);
            if (tab == std::string_view::npos) return fail("a record without its stamp");
            const auto stamp = ParseCount(line.substr(2, tab - 2), kMaxGeneration);
            if (!stamp) return fail("a bad stamp");
            const std::string_view recordLine = line.substr(tab + 1);
            if (onlyBooth != nullptr &&
                (recordLine.starts_with("MEMBER\t") || BoothIdOfLine(recordLine) != *onlyBooth)) {
                continue;
            }
            KeptRecord kept;
            kept.stamp = *stamp;
            std::string recordWhy;
            if (ParseRecordLine(recordLine, kept.record, recordWhy) != RecordParse::kRead) {
                return fail(recordWhy);
            }
            const LeagueRecord& r = kept.record;
            switch (r.kind) {
                case RecordKind::kMember:
                    s.members[r.board] = std::move(kept);
                    break;
                case RecordKind::kDefine:
                    s.definitions[r.boothId] = std::move(kept);
                    break;
                case RecordKind::kRetire:
                    s.retirements[r.boothId] = std::move(kept);
                    break;
                case RecordKind::kTally: {
                    auto key = std::make_pair(r.boothId, r.board);
                    s.tallies[std::move(key)] = std::move(kept);
                    break;
                }
            }
            continue;
        }
        if (inRecords) return fail("a line after the records");
        const std::vector<std::string_view> f = SplitFields(line);
        const std::string_view kind = f[0];
        if (kind == "QUIET" && f.size() == 2) {
            s.quiet = std::string(f[1]);
        } else if (kind == "LEAGUE" && f.size() == 2) {
            s.leagueName = std::string(f[1]);
        } else if (kind == "ADDRESS" && f.size() == 2) {
            s.address = NormalBoardAddress(f[1]);
            if (s.address.empty()) return fail("a bad address");
        } else if ((kind == "STAMP" || kind == "SEQUENCE") && f.size() == 2) {
            const auto n = ParseCount(f[1], kMaxGeneration);
            if (!n) return fail("a bad number");
            (kind == "STAMP" ? s.stamp : s.nextSequence) = *n;
        } else if (kind == "KEY" && f.size() == 3) {
            const std::string address = NormalBoardAddress(f[1]);
            const auto key = Base64Decode(f[2], crypto_sign_PUBLICKEYBYTES);
            if (address.empty() || !key) return fail("a bad key");
            s.keys[address] = *key;
        } else if (kind == "LOCAL" && f.size() == 3) {
            BoothIdParts parts;
            if (!SplitBoothId(f[1], parts) || f[2].empty()) return fail("a bad league booth");
            s.localBooths[std::string(f[1])] = std::string(f[2]);
        } else if (kind == "SENT" && f.size() == 3) {
            const std::string address = NormalBoardAddress(f[1]);
            const auto n = ParseCount(f[2], kMaxGeneration);
            if (address.empty() || !n) return fail("a bad mark of a link");
            s.sent[address] = *n;
        } else if (kind == "SEEN" && f.size() == 5) {
            const std::string address = NormalBoardAddress(f[1]);
            const auto mark = ParseCount(f[2], kMaxGeneration);
            if (address.empty() || !mark) return fail("a bad list of packets seen");
            SeenPackets& seen = s.seen[address];
            seen.watermark = *mark;
            seen.lastTime = std::string(f[3]);
            for (std::string_view rest = f[4]; !rest.empty();) {
                const size_t comma = rest.find(',');
                const auto n = ParseCount(rest.substr(0, comma), kMaxGeneration);
                if (!n) return fail("a bad list of packets seen");
                seen.above.insert(*n);
                rest =
                    comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
            }
        } else {
            return fail("an unknown line");
        }
    }
    if (lineNumber == 0) return fail("an empty file");
    if (!ended) return fail("cut short (no END)");
    if (s.leagueName.empty() || s.address.empty()) return fail("no league or address");
    state = std::move(s);
    return true;
}

WholeFileRead ReadLeagueStateHead(const std::string& osPath, std::string& head, int& error) {
    head.clear();
    WholeFileRead why = WholeFileRead::kRead;
    size_t size = 0;
    const int fd = OpenRegularFile(osPath, kMaxLeagueStateBytes, why, error, size);
    if (fd < 0) return why;
    std::string text;
    char buffer[65536];
    size_t searched = 0;
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = errno;
            close(fd);
            return WholeFileRead::kReadFailed;
        }
        if (n == 0) break;
        text.append(buffer, static_cast<size_t>(n));
        const size_t at = text.find("\nR\t", searched == 0 ? 0 : searched - 1);
        if (at != std::string::npos) {
            close(fd);
            head = text.substr(0, at + 1) + "END\r\n";
            return WholeFileRead::kRead;
        }
        searched = text.size();
        if (text.size() > kMaxLeagueStateBytes) break;
    }
    close(fd);
    head = std::move(text);
    return WholeFileRead::kRead;
}

bool IsNewer(const LeagueState& state, const LeagueRecord& r) {
    switch (r.kind) {
        case RecordKind::kMember: {
            const auto it = state.members.find(r.board);
            return it == state.members.end() || it->second.record.line != r.line;
        }
        case RecordKind::kDefine: {
            const auto it = state.definitions.find(r.boothId);
            return it == state.definitions.end() || it->second.record.generation < r.generation;
        }
        case RecordKind::kRetire: {
            const auto it = state.retirements.find(r.boothId);
            return it == state.retirements.end() || it->second.record.generation < r.generation;
        }
        case RecordKind::kTally: {
            const auto it = state.tallies.find(std::make_pair(r.boothId, r.board));
            return it == state.tallies.end() || it->second.record.generation < r.generation;
        }
    }
    return false;
}

bool MergeRecord(LeagueState& state, const LeagueRecord& r) {
    if (!IsNewer(state, r)) return false;
    KeptRecord kept{r, ++state.stamp};
    switch (r.kind) {
        case RecordKind::kMember:
            state.members[r.board] = std::move(kept);
            break;
        case RecordKind::kDefine:
            state.definitions[r.boothId] = std::move(kept);
            break;
        case RecordKind::kRetire:
            state.retirements[r.boothId] = std::move(kept);
            break;
        case RecordKind::kTally:
            state.tallies[std::make_pair(r.boothId, r.board)] = std::move(kept);
            break;
    }
    return true;
}

bool WasSeen(const LeagueState& state, const std::string& sender, int64_t sequence) {
    const auto it = state.seen.find(sender);
    if (it == state.seen.end()) return false;
    return sequence <= it->second.watermark || it->second.above.contains(sequence);
}

void MarkSeen(LeagueState& state, const std::string& sender, int64_t sequence,
              const std::string& time) {
    SeenPackets& seen = state.seen[sender];
    seen.lastTime = time;
    if (sequence <= seen.watermark) return;
    seen.above.insert(sequence);
    while (!seen.above.empty() &&
           (*seen.above.begin() == seen.watermark + 1 || seen.above.size() > kMaxSeenAbove)) {
        seen.watermark = *seen.above.begin();
        seen.above.erase(seen.above.begin());
    }
}

}  // namespace ballotix
