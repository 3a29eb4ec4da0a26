#pragma once
// The records a league exchanges, each one line of tab-separated fields signed by its origin:
//   MEMBER  address  public-key  bbs-name                          signed by that key itself
//   DEFINE  booth-id generation flags booth-name question n choice... signed by the origin
//   TALLY   booth-id board generation total-votes bbs-name n (choice votes)...  by the board
//   RETIRE  booth-id generation                                    signed by the origin
// and last the base64 Ed25519 signature over the league's name, a line feed and the fields
// before it, so a record signed for one league means nothing in another. Texts travel as
// UTF-8 and are kept in the structs as CP437, as the booth files hold them.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ballotix {

enum class RecordKind { kMember, kDefine, kTally, kRetire };

// The lengths of the booth file's fields that league texts go into.
inline constexpr size_t kLeagueBoothNameLength = 20;
inline constexpr size_t kLeagueQuestionLength = 70;
inline constexpr size_t kLeagueChoiceLength = 30;
inline constexpr size_t kLeagueBbsNameLength = 80;
inline constexpr int kLeagueMaxChoices = 40;
// Generations and counts stay far below what a record line may spell.
inline constexpr int64_t kMaxGeneration = 999999999999999;

struct TallyCount {
    std::string text;  // CP437
    int32_t votes = 0;
};

struct LeagueRecord {
    RecordKind kind = RecordKind::kTally;
    std::string boothId;  // DEFINE, TALLY, RETIRE
    // MEMBER: the member; TALLY: the board whose tally it is; DEFINE, RETIRE: the origin.
    std::string board;
    int64_t generation = 0;
    std::string publicKey;  // MEMBER: 32 bytes
    std::string bbsName;    // MEMBER, TALLY
    std::string boothName;  // DEFINE
    std::string question;   // DEFINE
    bool mayAddChoice = false;
    bool mayChangeVote = false;
    std::vector<std::string> choices;  // DEFINE
    int32_t totalVotes = 0;            // TALLY
    std::vector<TallyCount> counts;    // TALLY
    std::string line;                  // the signed line as it travels (UTF-8, no line end)
};

// A booth id, ORIGIN-ADDRESS/SHORTNAME/CREATED.
struct BoothIdParts {
    std::string origin;
    std::string shortName;  // upper case, a plain file name of up to 8 characters
    std::string created;    // the booth's creation date as its file gives it
};
// Empty when the parts make no booth id (no address, a name that is no plain file name,
// texts with "/" or control codes).
std::string MakeBoothId(std::string_view origin, std::string_view shortName,
                        std::string_view created);
bool SplitBoothId(std::string_view boothId, BoothIdParts& parts);

// The address whose key signs the record.
const std::string& SignerOf(const LeagueRecord& record);

// Builds record.line from the fields, signed with the 64-byte secret key.
void SignRecord(LeagueRecord& record, std::string_view leagueName, std::string_view secretKey);

enum class RecordParse { kRead, kDamaged, kOverLong };
// Reads one record line into `record` (its line kept); `why` says what is wrong otherwise.
RecordParse ParseRecordLine(std::string_view line, LeagueRecord& record, std::string& why);
// Whether the line's signature is that of the 32-byte public key, for this league.
bool VerifyRecord(std::string_view line, std::string_view leagueName, std::string_view publicKey);

// Detached Ed25519 signatures over any bytes (libsodium), as base64.
std::string SignBytes(std::string_view bytes, std::string_view secretKey);
bool VerifyBytes(std::string_view bytes, std::string_view signatureBase64,
                 std::string_view publicKey);

}  // namespace ballotix
