// Three boards on this machine, each with its own data directory and its own binkd on
// 127.0.0.1, linked A-B and A-C with session passwords (C reaches B only through A). Callers'
// votes on every board (a choice added on C), then rounds of bxnet and binkd polls until nothing
// is left to send: all three show the same totals, equal to the sum of the boards' own votes.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "league/league_text.h"
#include "tests/harness/program_run.h"
#include "tests/harness/session_harness.h"
#include "tests/league/league_test_util.h"

namespace ballotix {
namespace {

using test::LeagueBoard;

constexpr const char* kBinkd = "/usr/sbin/binkd";  // Debian's, from the install script
constexpr int kMaxRounds = 16;

int FreePort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof addr;
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length);
    close(fd);
    return ntohs(addr.sin_port);
}

bool Listening(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    close(fd);
    return ok;
}

struct Node {
    LeagueBoard board;
    int port = 0;
    std::string binkdConfig;
    pid_t server = -1;
};

std::string BinkdConfig(const Node& node, const std::map<std::string, const Node*>& links,
                        const std::map<std::string, std::string>& passwords) {
    const std::string root = node.board.root;
    std::string text = "domain testnet " + root + "/outbound 21\naddress " + node.board.address +
                       "@testnet\nsysname \"Board " + node.board.address +
                       "\"\nsysop \"Sysop\"\nlocation \"Test\"\nnodeinfo 115200,TCP,BINKP\n"
                       "iport " +
                       std::to_string(node.port) + "\ninbound " + root +
                       "/binkd-in\ninbound-nonsecure " + root + "/binkd-ns\ntemp-inbound " + root +
                       "/binkd-tmp\nlog " + root +
                       "/binkd.log\nloglevel 4\nconlog 0\n"
                       "pid-file " +
                       root + "/binkd.pid\nrescan-delay 1\ncall-delay 1\n";
    for (const auto& [address, peer] : links) {
        text += "node " + address + "@testnet 127.0.0.1:" + std::to_string(peer->port) + " " +
                passwords.at(address) + " - " + node.board.Filebox(address) + " " +
                node.board.Inbound() + "\n";
    }
    return text;
}

TEST(BinkdLeagueTest, ThreeBoardsAgreeAfterRoundsOfBxnetAndBinkd) {
    if (access(kBinkd, X_OK) != 0) GTEST_SKIP() << "binkd is not installed";
    test::ScratchDir dir;
    FakeClock clock{LocalDateTime{2027, 1, 4, 7, 0, 0, 0}};
    const std::string a = "21:1/100", b = "21:1/101", c = "21:1/102";
    std::map<std::string, Node> nodes;
    nodes[a].board = test::MakeLeagueBoard(
        dir.path() + "/a", a, {b, c},
        {{"SEASONS", "Seasons", "1-04-27", "Which season?", {{"Spring", 2}, {"Summer", 1}}}}, true);
    nodes[b].board = test::MakeLeagueBoard(dir.path() + "/b", b, {a}, {}, true);
    nodes[c].board = test::MakeLeagueBoard(dir.path() + "/c", c, {a}, {}, true);
    for (auto& [address, node] : nodes) {
        node.port = FreePort();
        for (const char* sub : {"/outbound", "/binkd-in", "/binkd-ns", "/binkd-tmp"}) {
            std::filesystem::create_directories(node.board.root + sub);
        }
    }
    const std::map<std::string, std::string> passA{{b, "pwdAB"}, {c, "pwdAC"}};
    for (auto& [address, node] : nodes) {
        std::map<std::string, const Node*> links;
        std::map<std::string, std::string> passwords;
        for (const std::string& link : node.board.links) {
            links[link] = &nodes[link];
            passwords[link] = address == a ? passA.at(link) : passA.at(address);
        }
        node.binkdConfig = node.board.root + "/binkd.cfg";
        test::WriteFileText(node.binkdConfig, BinkdConfig(node, links, passwords));
        node.server = fork();
        if (node.server == 0) {
            execl(kBinkd, kBinkd, "-s", "-q", node.binkdConfig.c_str(), nullptr);
            _exit(127);
        }
    }
    for (auto& [address, node] : nodes) {
        for (int i = 0; i < 1500 && !Listening(node.port); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ASSERT_TRUE(Listening(node.port)) << "binkd of " << address << " does not listen";
    }
    auto bxnet = [&](const Node& node, const std::string& args) {
        const test::ProgramRun run = test::RunProgram(BXNET_BIN, node.board.Config() + args);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        return run.out;
    };
    auto poll = [&](const Node& node, const std::string& link) {
        const test::ProgramRun run =
            test::RunProgram(kBinkd, "-p -q -P " + link + "@testnet " + node.binkdConfig);
        EXPECT_EQ(run.exitCode, 0) << run.err << test::FileText(node.board.root + "/binkd.log");
    };
    EXPECT_NE(bxnet(nodes[a], " share 1").find("shared as 21:1/100/SEASONS/1-04-27"),
              std::string::npos);

    bool voted = false;
    int quiet = 0;
    int round = 0;
    for (; round < kMaxRounds && quiet < 2; ++round) {
        // Once every board has joined, its callers vote; one of C's adds a choice.
        if (!voted && test::BoothNumberOf(nodes[b].board, "SEASONS") != 0 &&
            test::BoothNumberOf(nodes[c].board, "SEASONS") != 0) {
            voted = true;
            test::CastVote(nodes[a].board, "SEASONS", 2);
            test::CastVote(nodes[b].board, "SEASONS", 1);
            test::CastVote(nodes[b].board, "SEASONS", 1);
            BoothRecord booth = test::ReadBooth(nodes[c].board, "SEASONS");
            booth.Choices[++booth.ChoiceCount] = {3, "Monsoon"};
            booth.TotalVotes += 3;
            test::WriteBooth(nodes[c].board, "SEASONS", booth);
        }
        bool sent = false;
        for (const std::string& address : {b, c, a}) {
            const std::string out = bxnet(nodes[address], "");
            // Work was done unless every link's line is "0 in, ... 0 out".
            for (size_t at = 0; at < out.size();) {
                const size_t end = out.find('\n', at);
                const std::string line = out.substr(at, end - at);
                sent =
                    sent || line.find(": 0 in,") == std::string::npos || !line.ends_with(" 0 out");
                at = end == std::string::npos ? out.size() : end + 1;
            }
            for (const std::string& link : nodes[address].board.links) {
                sent = sent || !test::FilesIn(nodes[address].board.Filebox(link)).empty();
            }
        }
        // A polls both; the sessions carry each side's filebox for the other.
        poll(nodes[a], b);
        poll(nodes[a], c);
        for (const auto& [address, node] : nodes) {
            for (const std::string& link : node.board.links) {
                EXPECT_TRUE(test::FilesIn(node.board.Filebox(link)).empty())
                    << "binkd left packets for " << link << " in " << address;
            }
        }
        quiet = voted && !sent ? quiet + 1 : 0;
    }
    for (auto& [address, node] : nodes) {
        kill(node.server, SIGTERM);
        waitpid(node.server, nullptr, 0);
    }
    ASSERT_TRUE(voted);
    ASSERT_LT(round, kMaxRounds) << "packets were still going round";

    std::map<std::string, int64_t> sum;
    int64_t total = 0;
    for (const auto& [address, node] : nodes) {
        const BoothRecord own = test::ReadBooth(node.board, "SEASONS");
        for (int k = 1; k <= own.ChoiceCount; ++k) {
            sum[ChoiceKey(own.Choices[k].Text)] += own.Choices[k].Votes;
        }
        total += own.TotalVotes;
    }
    EXPECT_EQ(total, 3 + 1 + 2 + 3);
    for (const auto& [address, node] : nodes) {
        const LeagueTotals t =
            test::TotalsOf(node.board, test::BoothNumberOf(node.board, "SEASONS"));
        std::map<std::string, int64_t> shown;
        for (const LeagueChoiceTotal& choice : t.choices)
            shown[ChoiceKey(choice.text)] += choice.votes;
        EXPECT_EQ(shown, sum) << address;
        EXPECT_EQ(t.totalVotes, total) << address;
        EXPECT_EQ(t.boardsCounted, 3) << address;
        EXPECT_EQ(ChoiceKey(test::ReadBooth(node.board, "SEASONS").Choices[3].Text), "monsoon")
            << address;
        // C and B never spoke to each other: A passed each one's tally on.
        const std::string log = test::FileText(node.board.root + "/binkd.log");
        if (address == b) {
            EXPECT_EQ(log.find(c), std::string::npos);
        }
    }
}

}  // namespace
}  // namespace ballotix
