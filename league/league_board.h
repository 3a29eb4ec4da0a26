#pragma once
// One board of a league as bxnet sees it: its settings, configuration, key and state, and the
// changes that keep its league booths and the state in step, each written with the journaled
// commit under the data directory's lock.
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/clock.h"
#include "base/text_file.h"
#include "door/records/booth_file.h"
#include "door/records/config_file.h"
#include "league/league_keys.h"
#include "league/league_settings.h"
#include "league/league_state.h"

namespace ballotix {

struct BxnetContext {
    std::string configFile;  // the configuration's DOS name
    Clock* clock = nullptr;
    std::FILE* out = stdout;
    std::FILE* err = stderr;
    // Test seam: called at every step of a run that a kill may fall on.
    std::function<void(std::string_view step)> stepHook;
};

struct Board {
    LeagueSettings settings;
    DoorConfig config;
    BoardKeys keys;
    LeagueState state;
    std::string committedText;  // the state as its file holds it now
};

// Exit codes of bxnet.
inline constexpr int kBxnetDone = 0;
inline constexpr int kBxnetUnusable = 1;

void Step(BxnetContext& ctx, std::string_view step);
// A message on standard error, "bxnet: ...".
void Complain(BxnetContext& ctx, std::string_view text);
// An entry of the configuration's log, and the same on standard error.
void LogLeague(BxnetContext& ctx, const Board& board, std::string_view text);

// Reads the settings and the configuration. False (with the reason told) when the network
// settings cannot be used.
bool OpenBoard(BxnetContext& ctx, Board& board);
// Inside the lock: the key (made on the first run) and the state (a new one on the first run).
bool LoadBoardState(BxnetContext& ctx, Board& board);

// The state file's name and text, to go with the other files of a commit.
TextOutFile StateFile(const Board& board);
// Commits the files and the state all or nothing. False (told) on failure: then nothing of
// the change is written and the run must end.
bool CommitWithState(BxnetContext& ctx, Board& board, std::vector<TextOutFile> files);

// The time a packet gives and the status shows.
std::string LeagueTimeText(Clock& clock);

// The configuration's booth whose file is `fileName` (any case); 0 when none.
int ConfigBoothOf(const DoorConfig& config, std::string_view fileName);
std::string BoothVtePath(const Board& board, std::string_view fileName);
// Reads a booth file; false (told) when it cannot be opened.
bool ReadBoothFile(BxnetContext& ctx, const Board& board, std::string_view fileName,
                   BoothRecord& booth);
TextOutFile BoothFileOut(const Board& board, std::string_view fileName, const BoothRecord& booth);

// This board's own records, made from its booth files: its MEMBER record, the tally of a
// league booth, the definition of a booth it shares. Each kept (and stamped) only when it
// differs from the one held, with the generation one higher.
void RefreshOwnMember(Board& board);
bool RefreshOwnTally(Board& board, const std::string& boothId, const BoothRecord& booth);
bool RefreshOwnDefinition(Board& board, const std::string& boothId, const BoothRecord& booth);

// Keeps every league booth of this board in step with the state, in commits of a bounded
// number of files: choices others added join a booth this board shares, definitions reach the
// booth files, retired booths keep their last network totals, new booths are joined when
// autojoin asks, and this board's tallies follow its votes. False (told) when a commit failed.
bool ReconcileBooths(BxnetContext& ctx, Board& board);

// What a run with nothing to do finds: the settings, the configuration, this board's key and
// the league booth files, as one fingerprint. A run that leaves nothing to send and nothing to
// join stores it (QUIET); the next run that finds the same and no packet waiting is done
// without reading the league's records.
std::string QuietFingerprint(BxnetContext& ctx, const Board& board,
                             const std::map<std::string, std::string>& localBooths);
// Ends a run: the fingerprint stored when nothing is left to do, and the state committed when
// it changed since it was last written. False (told) when the commit failed.
bool FinishRun(BxnetContext& ctx, Board& board);

// Joins a league booth: a booth file, an empty voter file and a configuration entry, in one
// commit with the state. False (told) when it cannot be.
bool JoinBooth(BxnetContext& ctx, Board& board, const std::string& boothId);

}  // namespace ballotix
