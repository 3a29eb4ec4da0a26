// BXNET CONFIGFILE [share N | unshare N | status | join ID]
#include <cstdio>
#include <string>
#include <vector>

#include <sodium.h>

#include "base/clock.h"
#include "base/halt.h"
#include "base/program_request.h"
#include "base/text_helpers.h"
#include "league/league_maintenance.h"

namespace {

constexpr char kUsage[] =
    "Usage: bxnet CONFIGFILE                 maintenance: read, apply, forward, send\n"
    "       bxnet CONFIGFILE share N         booth N becomes a league booth\n"
    "       bxnet CONFIGFILE unshare N       retire league booth N (shared by this board)\n"
    "       bxnet CONFIGFILE status          the league, its members and booths\n"
    "       bxnet CONFIGFILE join ID         add a league booth to the configuration\n"
    "       bxnet --help | --version\n"
    "\n"
    "Shares booths of the Ballotix configuration with the other boards of a league,\n"
    "through packets that a mailer such as binkd carries. The league's settings are\n"
    "in BALLOTIX.INI beside the configuration file: see bxnet(1).\n";

// A booth number as typed: 1 to 100.
int BoothNumber(const std::string& text) {
    if (text.empty() || text.size() > 3) return 0;
    for (char c : text) {
        if (c < '0' || c > '9') return 0;
    }
    return std::stoi(text);
}

int Usage() {
    std::fputs("Try 'bxnet --help'.\n", stderr);
    return ballotix::kBxnetUnusable;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    if (args.size() == 1 && args[0] == "-h") args[0] = "--help";
    if (const auto exitCode = ballotix::AnswerProgramRequest(args, "bxnet", kUsage, 1)) {
        return *exitCode;
    }
    if (args.empty()) {
        std::fputs(kUsage, stderr);
        return ballotix::kBxnetUnusable;
    }
    if (sodium_init() < 0) {
        std::fputs("bxnet: libsodium cannot be used\n", stderr);
        return ballotix::kBxnetUnusable;
    }
    ballotix::SystemClock clock;
    ballotix::BxnetContext ctx;
    ctx.configFile = args[0];
    ctx.clock = &clock;
    try {
        if (args.size() == 1) return ballotix::RunMaintenance(ctx);
        const std::string command = ballotix::UpperCase(args[1]);
        if (command == "STATUS" && args.size() == 2) return ballotix::RunStatus(ctx);
        if (command == "JOIN" && args.size() == 3) return ballotix::RunJoin(ctx, args[2]);
        if ((command == "SHARE" || command == "UNSHARE") && args.size() == 3) {
            const int booth = BoothNumber(args[2]);
            if (booth == 0) {
                std::fprintf(stderr, "bxnet: \"%s\" is no booth number\n", args[2].c_str());
                return Usage();
            }
            return command == "SHARE" ? ballotix::RunShare(ctx, booth)
                                      : ballotix::RunUnshare(ctx, booth);
        }
        std::fprintf(stderr, "bxnet: unknown command \"%s\"\n", args[1].c_str());
        return Usage();
    } catch (const ballotix::RunError& error) {
        const std::string detail = ballotix::RunErrorDetail(error, "");
        std::fprintf(stderr, "bxnet: run-time error %d%s%s\n", error.number,
                     detail.empty() ? "" : ": ", detail.c_str());
        return ballotix::kBxnetUnusable;
    }
}
