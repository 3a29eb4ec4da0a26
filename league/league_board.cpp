#include "league/league_board.h"

#include <sodium.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "base/file_commit.h"
#include "base/halt.h"
#include "base/os_files.h"
#include "base/settings_file.h"
#include "base/text_helpers.h"
#include "league/league_records.h"
#include "league/league_text.h"
#include "league/league_totals.h"

namespace ballotix {

namespace {

constexpr std::string_view kDefaultLogFile = "BALLOTIX.LOG";
constexpr size_t kMaxLogEntry = 200;
// Files of one commit besides the state; the journal holds at most 64.
constexpr size_t kFilesPerCommit = 40;
constexpr size_t kBoothDescriptionLength = 60;
constexpr size_t kCreatorLength = 35;

std::string YesNoText(bool yes) {
    return yes ? "yes" : "no";
}

std::string TwoDigits(int n) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", n);
    return text;
}

// A record's line without its signature: what its content is.
std::string_view ContentOf(const std::string& line) {
    const size_t tab = line.rfind('\t');
    return tab == std::string::npos ? std::string_view(line)
                                    : std::string_view(line).substr(0, tab);
}

// Signs `fresh` at the generation held, and keeps it one higher when its content differs.
bool KeepIfChanged(Board& board, LeagueRecord fresh, const KeptRecord* held) {
    fresh.generation = held == nullptr ? 1 : held->record.generation;
    SignRecord(fresh, board.state.leagueName, board.keys.secretKey);
    if (held != nullptr && ContentOf(fresh.line) == ContentOf(held->record.line)) return false;
    if (held != nullptr) {
        ++fresh.generation;
        SignRecord(fresh, board.state.leagueName, board.keys.secretKey);
    }
    return MergeRecord(board.state, fresh);
}

std::vector<std::string> ChoiceKeysOf(const BoothRecord& booth) {
    std::vector<std::string> keys;
    for (int k = 1; k <= ListedChoices(booth.ChoiceCount); ++k) {
        keys.push_back(ChoiceKey(booth.Choices[k].Text));
    }
    return keys;
}

bool HasKey(const std::vector<std::string>& keys, const std::string& key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

void AddChoice(BoothRecord& booth, std::vector<std::string>& keys, const std::string& text) {
    if (booth.ChoiceCount >= kMaxChoices) return;
    ++booth.ChoiceCount;
    booth.Choices[booth.ChoiceCount] = {0, CutText(text, kLeagueChoiceLength)};
    keys.push_back(ChoiceKey(text));
}

// A booth of this board that others define: their definition reaches its file.
void FollowDefinition(BoothRecord& booth, const LeagueRecord& def) {
    booth.BoothName = def.boothName;
    booth.Question = def.question;
    booth.AddChoiceText = YesNoText(def.mayAddChoice);
    booth.ChangeVoteText = YesNoText(def.mayChangeVote);
    booth.MayAddChoice = def.mayAddChoice;
    booth.MayChangeVote = def.mayChangeVote;
    std::vector<std::string> keys = ChoiceKeysOf(booth);
    for (const std::string& text : def.choices) {
        if (!HasKey(keys, ChoiceKey(text))) AddChoice(booth, keys, text);
    }
}

// A booth this board shares: choices added on other boards join it while there is room.
void TakeAddedChoices(const Board& board, const std::string& boothId, BoothRecord& booth) {
    if (!booth.MayAddChoice) return;
    std::vector<std::string> keys = ChoiceKeysOf(booth);
    const auto& tallies = board.state.tallies;
    for (auto it = tallies.lower_bound(std::make_pair(boothId, std::string()));
         it != tallies.end() && it->first.first == boothId; ++it) {
        if (it->second.record.board == board.state.address) continue;
        for (const TallyCount& c : it->second.record.counts) {
            const std::string key = ChoiceKey(c.text);
            if (!key.empty() && !HasKey(keys, key)) AddChoice(booth, keys, c.text);
        }
    }
}

// A retired booth keeps the network's last totals as its own.
void FoldTotals(const Board& board, const std::string& boothId, BoothRecord& booth) {
    const LeagueTotals totals = NetworkTotals(board.state, boothId, booth, board.settings.bbsName);
    std::vector<std::string> keys = ChoiceKeysOf(booth);
    for (const LeagueChoiceTotal& c : totals.choices) {
        if (c.ownChoice == 0) AddChoice(booth, keys, c.text);
    }
    for (const LeagueChoiceTotal& c : totals.choices) {
        const auto at = std::find(keys.begin(), keys.end(), ChoiceKey(c.text));
        if (at == keys.end()) continue;
        const int k = static_cast<int>(at - keys.begin()) + 1;
        booth.Choices[k].Votes = static_cast<int32_t>(std::min<int64_t>(c.votes, INT32_MAX));
    }
    booth.TotalVotes = static_cast<int32_t>(std::min<int64_t>(totals.totalVotes, INT32_MAX));
}

std::string VoterPath(const Board& board, std::string_view fileName) {
    return board.config.dataPath + std::string(fileName) + ".DAT";
}

// A booth file name for a joined booth: its short name, or that name with a number, so no
// booth of the configuration or file of the data directory is taken.
std::string FreeBoothName(const Board& board, const std::string& shortName) {
    auto taken = [&](const std::string& name) {
        return ConfigBoothOf(board.config, name) != 0 || !FileAbsent(BoothVtePath(board, name)) ||
               !FileAbsent(VoterPath(board, name));
    };
    if (!taken(shortName)) return shortName;
    for (int n = 1; n <= 99; ++n) {
        const std::string digits = std::to_string(n);
        const std::string name = CutText(shortName, 8 - digits.size()) + digits;
        if (!taken(name)) return name;
    }
    return {};
}

}  // namespace

void Step(BxnetContext& ctx, std::string_view step) {
    if (ctx.stepHook) ctx.stepHook(step);
}

void Complain(BxnetContext& ctx, std::string_view text) {
    std::fprintf(ctx.err, "bxnet: %.*s\n", static_cast<int>(text.size()), text.data());
}

void LogLeague(BxnetContext& ctx, const Board& board, std::string_view text) {
    Complain(ctx, text);
    const LocalDateTime now = ctx.clock->Now();
    const std::string entry =
        CutText(ShortDateText(now) + " " + TimeText(now) + " bxnet: " + StripControlChars(text),
                kMaxLogEntry) +
        "\r\n";
    const std::string log =
        board.config.logFile.empty() ? std::string(kDefaultLogFile) : board.config.logFile;
    AppendToTextFile(log, entry, MissingFile::kCreate);
}

std::string LeagueTimeText(Clock& clock) {
    const LocalDateTime t = clock.Now();
    return std::to_string(t.year) + "-" + TwoDigits(t.month) + "-" + TwoDigits(t.day) + " " +
           TwoDigits(t.hour) + ":" + TwoDigits(t.minute) + ":" + TwoDigits(t.second);
}

bool OpenBoard(BxnetContext& ctx, Board& board) {
    std::string message;
    ConfigProblem problem = ConfigProblem::kNone;
    const int error = TryLoadConfigFile(ctx.configFile, board.config, message, problem);
    if (error != 0) {
        Complain(ctx, ctx.configFile + ": cannot be read (error " + std::to_string(error) + ")");
        return false;
    }
    if (problem != ConfigProblem::kNone) {
        Complain(ctx, ctx.configFile + ": " + message);
        return false;
    }
    std::string why;
    switch (ReadLeagueSettings(ctx.configFile, board.config.bbsName, board.settings, why)) {
        case LeagueSettingsRead::kNoLeague:
            Complain(ctx, board.settings.settingsPath.empty()
                              ? SettingsPathBeside(ctx.configFile) + ": no [league] section"
                              : board.settings.settingsPath + ": no [league] section");
            return false;
        case LeagueSettingsRead::kBad:
            Complain(ctx, why);
            return false;
        case LeagueSettingsRead::kRead:
            return true;
    }
    return false;
}

bool LoadBoardState(BxnetContext& ctx, Board& board) {
    std::string why;
    if (ReadOrMakeBoardKeys(board.config.dataPath, board.keys, why) == KeyRead::kBad) {
        Complain(ctx, why);
        return false;
    }
    const std::string path = OsPath(board.config.dataPath + std::string(kLeagueStateFileName));
    std::string text;
    int error = 0;
    switch (ReadRegularFile(path, kMaxLeagueStateBytes, text, error)) {
        case WholeFileRead::kRead:
            break;
        case WholeFileRead::kOpenFailed:
            if (error == ENOENT) {
                board.state = LeagueState{};
                board.state.leagueName = board.settings.name;
                board.state.address = board.settings.address;
                RefreshOwnMember(board);
                return true;
            }
            Complain(ctx, path + ": " + SystemErrorText(error));
            return false;
        default:
            Complain(ctx, path + ": cannot be read");
            return false;
    }
    if (!ParseLeagueState(text, board.state, why)) {
        Complain(ctx, path + " " + why + ": the league state is damaged");
        return false;
    }
    board.committedText = std::move(text);
    // Whatever this run commits before its end is no quiet state: a kill after such a commit
    // must leave the next run the whole work, never the shortcut.
    board.state.quiet.clear();
    if (board.state.leagueName != board.settings.name ||
        board.state.address != board.settings.address) {
        Complain(ctx, path + ": holds league \"" + board.state.leagueName + "\" of " +
                          board.state.address + ", the settings name \"" + board.settings.name +
                          "\" of " + board.settings.address);
        return false;
    }
    RefreshOwnMember(board);
    return true;
}

TextOutFile StateFile(const Board& board) {
    return {board.config.dataPath + std::string(kLeagueStateFileName),
            LeagueStateText(board.state)};
}

bool CommitWithState(BxnetContext& ctx, Board& board, std::vector<TextOutFile> files) {
    files.push_back(StateFile(board));
    Step(ctx, "commit");
    const int error = TryCommitTextFiles(board.config.dataPath, files);
    if (error == 0) {
        board.committedText = std::move(files.back().data);
        return true;
    }
    const int reason = errno;
    Complain(ctx, "cannot write the league state in " +
                      (board.config.dataPath.empty() ? std::string(".")
                                                     : OsPath(board.config.dataPath)) +
                      " (error " + std::to_string(error) + ": " + SystemErrorText(reason) + ")");
    return false;
}

int ConfigBoothOf(const DoorConfig& config, std::string_view fileName) {
    const std::string wanted = UpperCase(fileName);
    for (int n = 1; n <= config.boothCount && n <= kMaxBooths; ++n) {
        if (UpperCase(BoothFileName(config.booths[n])) == wanted) return n;
    }
    return 0;
}

std::string BoothVtePath(const Board& board, std::string_view fileName) {
    return board.config.dataPath + std::string(fileName) + ".VTE";
}

bool ReadBoothFile(BxnetContext& ctx, const Board& board, std::string_view fileName,
                   BoothRecord& booth) {
    TextInFile file;
    const int error = OpenTextIn(file, BoothVtePath(board, fileName), kMaxBoothFileBytes);
    if (error != 0) {
        Complain(ctx, BoothVtePath(board, fileName) + ": cannot be read (error " +
                          std::to_string(error) + ")");
        return false;
    }
    LoadBooth(file, booth);
    return true;
}

TextOutFile BoothFileOut(const Board& board, std::string_view fileName, const BoothRecord& booth) {
    TextOutFile out{BoothVtePath(board, fileName), {}};
    SaveBooth(out, booth);
    return out;
}

void RefreshOwnMember(Board& board) {
    LeagueRecord member;
    member.kind = RecordKind::kMember;
    member.board = board.state.address;
    member.publicKey = board.keys.publicKey;
    member.bbsName = board.settings.bbsName;
    SignRecord(member, board.state.leagueName, board.keys.secretKey);
    board.state.keys[board.state.address] = board.keys.publicKey;
    const auto it = board.state.members.find(member.board);
    if (it != board.state.members.end() && it->second.record.line == member.line) return;
    MergeRecord(board.state, member);
}

bool RefreshOwnTally(Board& board, const std::string& boothId, const BoothRecord& booth) {
    LeagueRecord tally;
    tally.kind = RecordKind::kTally;
    tally.boothId = boothId;
    tally.board = board.state.address;
    tally.bbsName = board.settings.bbsName;
    tally.totalVotes = std::max<int32_t>(0, booth.TotalVotes);
    for (int k = 1; k <= ListedChoices(booth.ChoiceCount); ++k) {
        tally.counts.push_back({CutText(booth.Choices[k].Text, kLeagueChoiceLength),
                                std::max<int32_t>(0, booth.Choices[k].Votes)});
    }
    const auto it = board.state.tallies.find(std::make_pair(boothId, board.state.address));
    return KeepIfChanged(board, std::move(tally),
                         it == board.state.tallies.end() ? nullptr : &it->second);
}

bool RefreshOwnDefinition(Board& board, const std::string& boothId, const BoothRecord& booth) {
    LeagueRecord def;
    def.kind = RecordKind::kDefine;
    def.boothId = boothId;
    def.board = board.state.address;
    def.boothName = CutText(booth.BoothName, kLeagueBoothNameLength);
    def.question = CutText(booth.Question, kLeagueQuestionLength);
    def.mayAddChoice = booth.MayAddChoice;
    def.mayChangeVote = booth.MayChangeVote;
    for (int k = 1; k <= ListedChoices(booth.ChoiceCount); ++k) {
        def.choices.push_back(CutText(booth.Choices[k].Text, kLeagueChoiceLength));
    }
    const auto it = board.state.definitions.find(boothId);
    return KeepIfChanged(board, std::move(def),
                         it == board.state.definitions.end() ? nullptr : &it->second);
}

bool ReconcileBooths(BxnetContext& ctx, Board& board) {
    std::vector<TextOutFile> files;
    bool stateChanged = false;
    auto flush = [&](bool always) {
        if (files.empty() && !(always && stateChanged)) return true;
        if (!always && files.size() < kFilesPerCommit) return true;
        if (!CommitWithState(ctx, board, std::move(files))) return false;
        files.clear();
        stateChanged = false;
        Step(ctx, "reconciled");
        return true;
    };
    const std::map<std::string, std::string> local = board.state.localBooths;
    for (const auto& [boothId, fileName] : local) {
        if (ConfigBoothOf(board.config, fileName) == 0) continue;  // taken out by the SysOp
        BoothRecord booth;
        if (!ReadBoothFile(ctx, board, fileName, booth)) continue;
        const BoothRecord before = booth;
        BoothIdParts parts;
        SplitBoothId(boothId, parts);
        const bool origin = parts.origin == board.state.address;
        if (board.state.retirements.contains(boothId)) {
            FoldTotals(board, boothId, booth);
            board.state.localBooths.erase(boothId);
            stateChanged = true;
        } else if (origin) {
            TakeAddedChoices(board, boothId, booth);
            stateChanged = RefreshOwnDefinition(board, boothId, booth) || stateChanged;
            stateChanged = RefreshOwnTally(board, boothId, booth) || stateChanged;
        } else {
            if (const auto def = board.state.definitions.find(boothId);
                def != board.state.definitions.end()) {
                FollowDefinition(booth, def->second.record);
            }
            stateChanged = RefreshOwnTally(board, boothId, booth) || stateChanged;
        }
        if (!(booth == before)) files.push_back(BoothFileOut(board, fileName, booth));
        if (!flush(false)) return false;
    }
    if (!flush(true)) return false;
    if (board.settings.autojoin == LeagueAutojoin::kYes) {
        const std::map<std::string, KeptRecord> definitions = board.state.definitions;
        for (const auto& [boothId, def] : definitions) {
            if (board.state.localBooths.contains(boothId) ||
                board.state.retirements.contains(boothId) ||
                def.record.board == board.state.address) {
                continue;
            }
            if (board.config.boothCount >= kMaxBooths) {
                Complain(ctx, "autojoin: the configuration holds " + std::to_string(kMaxBooths) +
                                  " booths already; " + boothId + " is not joined");
                break;
            }
            if (!JoinBooth(ctx, board, boothId)) return false;
        }
    }
    return true;
}

std::string QuietFingerprint(BxnetContext& ctx, const Board& board,
                             const std::map<std::string, std::string>& localBooths) {
    crypto_generichash_state hash;
    unsigned char digest[16];
    crypto_generichash_init(&hash, nullptr, 0, sizeof digest);
    auto add = [&](std::string_view bytes) {
        const std::string length = std::to_string(bytes.size()) + ":";
        crypto_generichash_update(&hash, reinterpret_cast<const unsigned char*>(length.data()),
                                  length.size());
        crypto_generichash_update(&hash, reinterpret_cast<const unsigned char*>(bytes.data()),
                                  bytes.size());
    };
    auto addFile = [&](const std::string& osPath, size_t maxBytes) {
        std::string bytes;
        int error = 0;
        add(ReadRegularFile(osPath, maxBytes, bytes, error) == WholeFileRead::kRead ? bytes : "-");
    };
    addFile(board.settings.settingsPath, size_t{1} << 20);
    addFile(OsPath(ctx.configFile), kMaxConfigFileBytes);
    add(board.keys.publicKey);
    for (const auto& [id, fileName] : localBooths) {
        add(id);
        add(fileName);
        addFile(OsPath(BoothVtePath(board, fileName)), kMaxBoothFileBytes);
    }
    crypto_generichash_final(&hash, digest, sizeof digest);
    char hex[2 * sizeof digest + 1];
    sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
    return hex;
}

bool FinishRun(BxnetContext& ctx, Board& board) {
    bool idle = true;
    for (const LeagueLink& link : board.settings.links) {
        const auto mark = board.state.sent.find(link.address);
        idle = idle && mark != board.state.sent.end() && mark->second == board.state.stamp;
    }
    if (board.settings.autojoin == LeagueAutojoin::kYes) {
        for (const auto& [id, def] : board.state.definitions) {
            idle = idle &&
                   (board.state.localBooths.contains(id) || board.state.retirements.contains(id) ||
                    def.record.board == board.state.address);
        }
    }
    board.state.quiet = idle ? QuietFingerprint(ctx, board, board.state.localBooths) : "";
    if (LeagueStateText(board.state) == board.committedText) return true;
    return CommitWithState(ctx, board, {});
}

bool JoinBooth(BxnetContext& ctx, Board& board, const std::string& boothId) {
    const auto def = board.state.definitions.find(boothId);
    if (def == board.state.definitions.end()) {
        Complain(ctx, "no league booth " + boothId + " is known here");
        return false;
    }
    if (board.state.retirements.contains(boothId)) {
        Complain(ctx, boothId + " is retired");
        return false;
    }
    if (board.state.localBooths.contains(boothId)) {
        Complain(ctx, boothId + " is joined already, as " + board.state.localBooths[boothId]);
        return false;
    }
    if (board.config.boothCount >= kMaxBooths) {
        Complain(ctx, "the configuration holds " + std::to_string(kMaxBooths) + " booths already");
        return false;
    }
    BoothIdParts parts;
    SplitBoothId(boothId, parts);
    const std::string name = FreeBoothName(board, parts.shortName);
    if (name.empty()) {
        Complain(ctx, "no free booth file name for " + boothId);
        return false;
    }
    const LeagueRecord& d = def->second.record;
    BoothRecord booth;
    booth.Creator = CutText(parts.origin, kCreatorLength);
    booth.CreatedOn = parts.created;
    FollowDefinition(booth, d);
    booth.MinAccess = 0;
    ++board.config.boothCount;
    board.config.booths[board.config.boothCount] = {name,
                                                    CutText(d.boothName, kBoothDescriptionLength)};
    board.state.localBooths[boothId] = name;
    RefreshOwnTally(board, boothId, booth);
    TextOutFile config{ctx.configFile, {}};
    WriteConfigFile(config, board.config);
    std::vector<TextOutFile> files{BoothFileOut(board, name, booth), config};
    if (FileAbsent(VoterPath(board, name)))
        files.insert(files.begin() + 1, {VoterPath(board, name), {}});
    if (!CommitWithState(ctx, board, std::move(files))) return false;
    std::fprintf(ctx.out, "Joined %s as booth %d (%s)\n", boothId.c_str(), board.config.boothCount,
                 name.c_str());
    return true;
}

}  // namespace ballotix
