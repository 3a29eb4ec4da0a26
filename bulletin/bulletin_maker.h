#pragma once
// BLOXBULL: turns the results of all booths into an ASCII and an ANSI bulletin.
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bulletin/output_files.h"

namespace ballotix {

// Colour escapes on the console: for someone watching a terminal, never into a file, a pipe
// or a cron mail.
enum class ConsoleColors { kShown, kLeftOut };

struct BulletinContext {
    // Console bytes not yet shown; shown (and cleared) at every progress dot and at the end
    // when consoleOut is set. Tests leave consoleOut empty and read the bytes here.
    std::string console;
    std::FILE* consoleOut = nullptr;
    // The progress dots are shown one by one only to someone watching; into a file or pipe
    // the console goes in one piece at the end.
    bool consoleIsTerminal = false;
    ConsoleColors consoleColors = ConsoleColors::kShown;
    // The results web page and data to write as well; empty when not asked for.
    std::string htmlFile;
    std::string jsonFile;
    // The page and data leave out booths whose minimum access level is above this; every
    // booth is published when it is not set.
    std::optional<int32_t> maxLevel;
    // When the page and data were made; the time of the run when not set.
    std::optional<std::time_t> madeAt;
    // The file being read or written, for the run-time error message: a file read by its
    // name on disk, an output by the name given.
    std::string currentFile;
};

void ShowConsole(BulletinContext& ctx);
// Shows the console so far when it is a terminal.
void ShowProgress(BulletinContext& ctx);

// Runs the program with its three parameters. Returns the exit code of an orderly end: 0
// when the bulletins were written, 1 for a missing parameter or configuration file, so that
// cron and scripts see the failure. A run-time error raises RunError with ctx.currentFile
// naming the file. Every output is checked before a booth is read, and they are put in place
// together at the end: a run that cannot write one of them changes none.
int RunBulletinMaker(BulletinContext& ctx, const std::vector<std::string>& params);

// The one-line message of a run-time error, e.g.
// "BLOXBULL: Error in numeric format (run-time error 106) in /srv/bbs/votes/VOTE.VTE".
std::string RunErrorMessage(int number, std::string_view file);

}  // namespace ballotix
