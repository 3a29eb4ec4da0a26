// League benchmarks, each against its goal:
//   applying 100,000 tallies (1,000 boards x 100 booths) from packets: under 1 s;
//   the network totals of a booth with 1,000 boards, as a results screen reads them: 5 ms;
//   a maintenance run with nothing new: under 10 ms.
// Prints the measured times (best and mean of several runs) and the sizes involved.
#include <sodium.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "base/clock.h"
#include "base/text_file.h"
#include "door/records/booth_file.h"
#include "door/records/config_file.h"
#include "league/league_apply.h"
#include "league/league_keys.h"
#include "league/league_maintenance.h"
#include "league/league_packet.h"
#include "league/league_records.h"
#include "league/league_state.h"
#include "league/league_text.h"
#include "league/league_totals.h"

namespace {

using namespace ballotix;
using SteadyClock = std::chrono::steady_clock;

constexpr int kBoards = 1000;
constexpr int kBooths = 100;
constexpr int kChoices = 4;
const std::string kHome = "21:1/1";
const std::string kHub = "21:1/2";

double MsSince(SteadyClock::time_point start) {
    return std::chrono::duration<double, std::milli>(SteadyClock::now() - start).count();
}

struct Timing {
    double best = 1e18;
    double total = 0;
    int runs = 0;
    void Add(double ms) {
        best = std::min(best, ms);
        total += ms;
        ++runs;
    }
    double Mean() const { return runs == 0 ? 0 : total / runs; }
};

void WriteFile(const std::string& path, std::string_view bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

BoardKeys NewKeys() {
    unsigned char pk[crypto_sign_PUBLICKEYBYTES];
    unsigned char sk[crypto_sign_SECRETKEYBYTES];
    crypto_sign_keypair(pk, sk);
    return {std::string(reinterpret_cast<char*>(pk), sizeof pk),
            std::string(reinterpret_cast<char*>(sk), sizeof sk)};
}

std::string Origin(int board) {
    return "21:2/" + std::to_string(board + 1);
}

std::string BoothId(int booth) {
    return MakeBoothId(Origin(booth), "BOOTH" + std::to_string(booth), "1-04-27");
}

// The home board: configuration with one league booth, settings with one link, and its key.
struct HomeBoard {
    std::string root;
    std::string Config() const { return root + "/BALLOTIX.CFG"; }
    std::string Data() const { return root + "/data/"; }
    std::string Inbound() const { return root + "/in"; }
    std::string Filebox() const { return root + "/out"; }
};

HomeBoard MakeHome(const std::string& root) {
    HomeBoard home{root};
    std::filesystem::create_directories(home.Inbound());
    std::filesystem::create_directories(home.Filebox());
    std::string booth = "Booth 0\r\n21:2/1\r\n1-04-27\r\nyes\r\nyes\r\n10\r\n0\r\nWhich?\r\n" +
                        std::to_string(kChoices) + "\r\n";
    for (int k = 0; k < kChoices; ++k) booth += "10\r\nChoice " + std::to_string(k) + "\r\n";
    WriteFile(home.Data() + "BOOTH0.VTE", booth);
    WriteFile(home.Data() + "BOOTH0.DAT", "");
    WriteFile(home.Config(),
              "2\r\n1\r\n100\r\n" + home.Data() + "\r\n" + root +
                  "/BALLOTIX.LOG\r\nHome\r\nSYSOP\r\n0\r\n1\r\nBOOTH0\r\nBooth 0\r\n");
    WriteFile(root + "/BALLOTIX.INI", "[league]\nname = benchNet\naddress = " + kHome +
                                          "\n[inbound]\ndir = " + home.Inbound() + "\n[link " +
                                          kHub + "]\nfilebox = " + home.Filebox() + "\n");
    return home;
}

// Every board's MEMBER record and its tally of every booth, and the definitions, signed.
struct League {
    std::vector<BoardKeys> keys;
    std::vector<std::string> members;
    std::vector<std::string> records;  // definitions, then tallies
    size_t tallies = 0;
};

League MakeLeague(int boards, int booths) {
    League league;
    for (int b = 0; b < boards; ++b) {
        league.keys.push_back(NewKeys());
        LeagueRecord m;
        m.kind = RecordKind::kMember;
        m.board = Origin(b);
        m.publicKey = league.keys.back().publicKey;
        m.bbsName = "Board number " + std::to_string(b);
        SignRecord(m, "benchNet", league.keys.back().secretKey);
        league.members.push_back(m.line);
    }
    for (int booth = 0; booth < booths; ++booth) {
        LeagueRecord d;
        d.kind = RecordKind::kDefine;
        d.boothId = BoothId(booth);
        d.board = Origin(booth);
        d.generation = 1;
        d.boothName = "Booth " + std::to_string(booth);
        d.question = "Which?";
        for (int k = 0; k < kChoices; ++k) d.choices.push_back("Choice " + std::to_string(k));
        SignRecord(d, "benchNet", league.keys[booth % boards].secretKey);
        league.records.push_back(d.line);
    }
    for (int booth = 0; booth < booths; ++booth) {
        for (int b = 0; b < boards; ++b) {
            LeagueRecord t;
            t.kind = RecordKind::kTally;
            t.boothId = BoothId(booth);
            t.board = Origin(b);
            t.generation = 1 + (b + booth) % 7;
            t.bbsName = "Board number " + std::to_string(b);
            for (int k = 0; k < kChoices; ++k) {
                t.counts.push_back({"Choice " + std::to_string(k), (b * 7 + k * 3 + booth) % 50});
                t.totalVotes += t.counts.back().votes;
            }
            SignRecord(t, "benchNet", league.keys[b].secretKey);
            league.records.push_back(t.line);
            ++league.tallies;
        }
    }
    return league;
}

// The packets a hub sends the home board with all of it: each at most 256 KB, each with the
// MEMBER records of the boards whose records it holds.
std::vector<std::string> HubPackets(const League& league, const BoardKeys& hubKeys,
                                    const std::string& hubMember) {
    std::vector<std::string> packets;
    size_t next = 0;
    int64_t sequence = 1;
    while (next < league.records.size()) {
        std::vector<std::string> lines{hubMember};
        std::vector<char> memberIn(league.members.size(), 0);
        std::vector<std::string> body;
        size_t bytes = kPacketFrame + hubMember.size();
        while (next < league.records.size()) {
            const std::string& line = league.records[next];
            LeagueRecord r;
            std::string why;
            ParseRecordLine(line, r, why);
            const int b = std::stoi(r.board.substr(5)) - 1;
            const size_t extra = memberIn[b] != 0 ? 0 : league.members[b].size() + 1;
            if (bytes + line.size() + 1 + extra > kMaxPacketBytes) break;
            if (extra != 0) {
                lines.push_back(league.members[b]);
                memberIn[b] = 1;
            }
            bytes += line.size() + 1 + extra;
            body.push_back(line);
            ++next;
        }
        lines.insert(lines.end(), body.begin(), body.end());
        packets.push_back(WritePacket({"benchNet", kHub, kHome, sequence++, "2027-01-04 08:00:00"},
                                      lines, hubKeys.secretKey));
    }
    return packets;
}

int RunHome(const HomeBoard& home, Clock& clock) {
    std::FILE* devnull = std::fopen("/dev/null", "w");
    BxnetContext ctx;
    ctx.configFile = home.Config();
    ctx.clock = &clock;
    ctx.out = devnull;
    ctx.err = devnull;
    const int code = RunMaintenance(ctx);
    std::fclose(devnull);
    return code;
}

// What a results screen does: the booth file read, then the league totals.
double TimeTotals(const HomeBoard& home, int rounds, int64_t& votes, int& boards) {
    DoorConfig config;
    LoadConfigFile(home.Config(), config);
    Timing t;
    for (int i = 0; i < rounds; ++i) {
        const auto start = SteadyClock::now();
        TextInFile file;
        BoothRecord own;
        OpenTextIn(file, BoothFilePath(config, 1));
        LoadBooth(file, own);
        const LeagueTotals totals = ReadLeagueTotals(home.Config(), config, 1, own);
        t.Add(MsSince(start));
        votes = totals.totalVotes;
        boards = totals.boardsCounted;
    }
    return t.Mean();
}

}  // namespace

int main() {
    if (!LeagueCryptoReady()) return 1;
    std::string pattern = (std::filesystem::temp_directory_path() / "ballotix-bench-XXXXXX");
    if (mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    SystemClock clock;
    std::printf("league_bench: %d boards x %d booths, %d choices each\n", kBoards, kBooths,
                kChoices);
    std::printf("  (machine: %u processors; signatures are checked on one thread a processor)\n",
                std::max(1u, std::thread::hardware_concurrency()));

    const auto made = SteadyClock::now();
    const League league = MakeLeague(kBoards, kBooths);
    const BoardKeys hubKeys = NewKeys();
    LeagueRecord hub;
    hub.kind = RecordKind::kMember;
    hub.board = kHub;
    hub.publicKey = hubKeys.publicKey;
    hub.bbsName = "Hub";
    SignRecord(hub, "benchNet", hubKeys.secretKey);
    const std::vector<std::string> packets = HubPackets(league, hubKeys, hub.line);
    size_t packetBytes = 0;
    for (const std::string& p : packets) packetBytes += p.size();
    std::printf("  made %zu tallies in %zu packets (%.1f MB) in %.0f ms (not timed)\n",
                league.tallies, packets.size(), packetBytes / 1e6, MsSince(made));

    // 1. Applying them: parsing, every signature, the merge rule.
    {
        const auto start = SteadyClock::now();
        for (const std::string& bytes : packets) {
            Packet p;
            ParsePacket(bytes, p);
        }
        std::printf("  parsing the packets alone: %.0f ms\n", MsSince(start));
    }
    Timing apply;
    size_t kept = 0;
    for (int run = 0; run < 3; ++run) {
        LeagueState state;
        state.leagueName = "benchNet";
        state.address = kHome;
        const auto start = SteadyClock::now();
        for (const std::string& bytes : packets) {
            Packet p;
            if (ParsePacket(bytes, p).fault != PacketFault::kNone) return 1;
            const ApplyOutcome outcome = ApplyPacket(state, p, {{}, {kHub}});
            if (outcome.check.fault != PacketFault::kNone) {
                std::fprintf(stderr, "refused: %s\n", outcome.check.why.c_str());
                return 1;
            }
        }
        apply.Add(MsSince(start));
        kept = state.tallies.size();
    }
    std::printf(
        "applying %zu tallies (parse, verify, merge): best %.0f ms, mean %.0f ms"
        "  (goal: under 1000 ms)\n",
        kept, apply.best, apply.Mean());

    // The same through a whole maintenance run of bxnet: packets read from the inbound
    // directory, applied, the state committed (in batches) and the packets removed.
    const HomeBoard home = MakeHome(pattern + "/home");
    if (RunHome(home, clock) != 0) return 1;  // the key and a first state
    for (const auto& e : std::filesystem::directory_iterator(home.Filebox())) {
        std::filesystem::remove(e.path());
    }
    for (size_t i = 0; i < packets.size(); ++i) {
        WriteFile(home.Inbound() + "/" + PacketFileName(kHub, static_cast<int64_t>(i + 1)),
                  packets[i]);
    }
    auto start = SteadyClock::now();
    if (RunHome(home, clock) != 0) return 1;
    const double wholeRun = MsSince(start);
    const auto stateSize = std::filesystem::file_size(home.Data() + "BXNET.DAT");
    std::printf(
        "  the same as a bxnet maintenance run (files, %zu commits of the state, %.1f MB): "
        "%.0f ms\n",
        (packets.size() + 31) / 32 + 1, stateSize / 1e6, wholeRun);

    // 2. A results screen of a booth with 1,000 boards, in the state of all 100 booths.
    {
        // The home board counts booth 0 of the league as its BOOTH0.
        std::string state;
        std::ifstream in(home.Data() + "BXNET.DAT", std::ios::binary);
        state.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        const std::string local = "LOCAL\t" + BoothId(0) + "\tBOOTH0\r\n";
        state.insert(
            state.find("SENT\t") == std::string::npos ? state.find("SEEN\t") : state.find("SENT\t"),
            local);
        WriteFile(home.Data() + "BXNET.DAT", state);
    }
    int64_t votes = 0;
    int boards = 0;
    const double bigScreen = TimeTotals(home, 20, votes, boards);
    std::printf(
        "network totals of a booth of %d boards (%lld votes), state of %d booths: "
        "mean %.2f ms  (goal: under 5 ms)\n",
        boards, static_cast<long long>(votes), kBooths, bigScreen);

    // The same with a state of that one booth alone.
    const HomeBoard small = MakeHome(pattern + "/small");
    {
        if (RunHome(small, clock) != 0) return 1;
        const League one = MakeLeague(kBoards, 1);
        LeagueState s;
        std::string why;
        std::ifstream in(small.Data() + "BXNET.DAT", std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
        ParseLeagueState(text, s, why);
        for (size_t i = 0; i < one.members.size(); ++i) {
            LeagueRecord r;
            ParseRecordLine(one.members[i], r, why);
            s.keys[r.board] = r.publicKey;
            MergeRecord(s, r);
        }
        for (const std::string& line : one.records) {
            LeagueRecord r;
            ParseRecordLine(line, r, why);
            MergeRecord(s, r);
        }
        s.localBooths[BoothId(0)] = "BOOTH0";
        s.sent[kHub] = s.stamp;  // sent already: a run has nothing new to send
        WriteFile(small.Data() + "BXNET.DAT", LeagueStateText(s));
    }
    const double smallScreen = TimeTotals(small, 50, votes, boards);
    std::printf(
        "network totals of a booth of %d boards, state of that booth alone: "
        "mean %.2f ms  (goal: under 5 ms)\n",
        boards, smallScreen);

    // 3. A maintenance run with nothing new, on the board of one league booth of 1,000
    // boards, and on the board holding all 100 booths.
    for (const HomeBoard* board : {&small, &home}) {
        for (const auto& e : std::filesystem::directory_iterator(board->Filebox())) {
            std::filesystem::remove(e.path());
        }
        if (RunHome(*board, clock) != 0) return 1;  // the booth's own tally, sent once
        for (const auto& e : std::filesystem::directory_iterator(board->Filebox())) {
            std::filesystem::remove(e.path());
        }
        const std::string before =
            std::to_string(std::filesystem::last_write_time(board->Data() + "BXNET.DAT")
                               .time_since_epoch()
                               .count());
        Timing quiet;
        for (int i = 0; i < (board == &small ? 50 : 5); ++i) {
            start = SteadyClock::now();
            if (RunHome(*board, clock) != 0) return 1;
            quiet.Add(MsSince(start));
        }
        const std::string after =
            std::to_string(std::filesystem::last_write_time(board->Data() + "BXNET.DAT")
                               .time_since_epoch()
                               .count());
        std::printf(
            "maintenance run with nothing new, state of %s (%.1f MB): best %.2f ms, "
            "mean %.2f ms%s  (goal: under 10 ms)\n",
            board == &small ? "1 booth x 1,000 boards" : "100 booths x 1,000 boards",
            std::filesystem::file_size(board->Data() + "BXNET.DAT") / 1e6, quiet.best, quiet.Mean(),
            before == after ? "" : " (it wrote the state!)");
    }

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("  max RSS: %ld KiB\n", usage.ru_maxrss);
    std::filesystem::remove_all(pattern);
    return 0;
}
