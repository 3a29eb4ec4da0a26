#include "league/league_records.h"

#include <sodium.h>

#include "base/text_helpers.h"
#include "league/league_text.h"

namespace ballotix {

namespace {

constexpr size_t kShortNameLength = 8;
constexpr size_t kCreatedLength = 8;

std::string_view KindWord(RecordKind kind) {
    switch (kind) {
        case RecordKind::kMember:
            return "MEMBER";
        case RecordKind::kDefine:
            return "DEFINE";
        case RecordKind::kTally:
            return "TALLY";
        case RecordKind::kRetire:
            return "RETIRE";
    }
    return "";
}

bool HasControlOrSlash(std::string_view text) {
    for (unsigned char c : text) {
        if (c < 32 || c == 127 || c == '/') return true;
    }
    return false;
}

void AddField(std::string& line, std::string_view field) {
    line += '\t';
    line += field;
}

std::string UnsignedLine(const LeagueRecord& r) {
    std::string line(KindWord(r.kind));
    switch (r.kind) {
        case RecordKind::kMember:
            AddField(line, r.board);
            AddField(line, Base64Encode(r.publicKey));
            AddField(line, PacketTextOf(r.bbsName));
            break;
        case RecordKind::kDefine:
            AddField(line, r.boothId);
            AddField(line, std::to_string(r.generation));
            AddField(line, std::string(1, r.mayAddChoice ? 'A' : '-') +
                               std::string(1, r.mayChangeVote ? 'C' : '-'));
            AddField(line, PacketTextOf(r.boothName));
            AddField(line, PacketTextOf(r.question));
            AddField(line, std::to_string(r.choices.size()));
            for (const std::string& c : r.choices) AddField(line, PacketTextOf(c));
            break;
        case RecordKind::kTally:
            AddField(line, r.boothId);
            AddField(line, r.board);
            AddField(line, std::to_string(r.generation));
            AddField(line, std::to_string(r.totalVotes));
            AddField(line, PacketTextOf(r.bbsName));
            AddField(line, std::to_string(r.counts.size()));
            for (const TallyCount& c : r.counts) {
                AddField(line, PacketTextOf(c.text));
                AddField(line, std::to_string(c.votes));
            }
            break;
        case RecordKind::kRetire:
            AddField(line, r.boothId);
            AddField(line, std::to_string(r.generation));
            break;
    }
    return line;
}

std::string SignedMessage(std::string_view leagueName, std::string_view unsignedLine) {
    std::string message(leagueName);
    message += '\n';
    message += unsignedLine;
    return message;
}

// The reading of one record's fields, naming the first thing wrong.
struct FieldReader {
    std::vector<std::string_view> fields;
    size_t next = 1;
    std::string why;
    RecordParse fault = RecordParse::kRead;

    bool Fail(RecordParse kind, std::string text) {
        if (fault == RecordParse::kRead) {
            fault = kind;
            why = std::move(text);
        }
        return false;
    }
    bool Take(std::string_view& out, std::string_view what) {
        if (next >= fields.size() - 1)
            return Fail(RecordParse::kDamaged, "no " + std::string(what));
        out = fields[next++];
        return true;
    }
    bool Number(int64_t& out, int64_t maxValue, std::string_view what) {
        std::string_view text;
        if (!Take(text, what)) return false;
        const auto n = ParseCount(text, maxValue);
        if (!n) return Fail(RecordParse::kDamaged, "bad " + std::string(what));
        out = *n;
        return true;
    }
    bool Address(std::string& out, std::string_view what) {
        std::string_view text;
        if (!Take(text, what)) return false;
        out = NormalBoardAddress(text);
        if (out.empty() || out != text)
            return Fail(RecordParse::kDamaged, "bad " + std::string(what));
        return true;
    }
    bool Text(std::string& out, size_t maxChars, std::string_view what) {
        std::string_view text;
        if (!Take(text, what)) return false;
        switch (StoredTextOf(text, maxChars, out)) {
            case ArrivedText::kStored:
                return true;
            case ArrivedText::kNotUtf8:
                return Fail(RecordParse::kDamaged, std::string(what) + " is no UTF-8");
            case ArrivedText::kOverLong:
                return Fail(RecordParse::kOverLong,
                            std::string(what) + " longer than " + std::to_string(maxChars));
        }
        return false;
    }
    bool BoothId(std::string& out) {
        std::string_view text;
        if (!Take(text, "booth id")) return false;
        BoothIdParts parts;
        if (!SplitBoothId(text, parts)) return Fail(RecordParse::kDamaged, "bad booth id");
        out = std::string(text);
        return true;
    }
};

}  // namespace

std::string MakeBoothId(std::string_view origin, std::string_view shortName,
                        std::string_view created) {
    const std::string address = NormalBoardAddress(origin);
    const std::string name = UpperCase(shortName);
    if (address.empty() || name.empty() || name.size() > kShortNameLength ||
        !IsPlainFileName(name) || HasControlOrSlash(name) || name.find(' ') != std::string::npos ||
        created.empty() || created.size() > kCreatedLength || HasControlOrSlash(created)) {
        return {};
    }
    for (unsigned char c : std::string(name) + std::string(created)) {
        if (c >= 128) return {};
    }
    return address + "/" + name + "/" + std::string(created);
}

bool SplitBoothId(std::string_view boothId, BoothIdParts& parts) {
    const size_t last = boothId.rfind('/');
    if (last == std::string_view::npos || last == 0) return false;
    const size_t middle = boothId.rfind('/', last - 1);
    if (middle == std::string_view::npos) return false;
    const std::string_view origin = boothId.substr(0, middle);
    const std::string_view name = boothId.substr(middle + 1, last - middle - 1);
    const std::string_view created = boothId.substr(last + 1);
    if (MakeBoothId(origin, name, created) != boothId) return false;
    parts = {std::string(origin), std::string(name), std::string(created)};
    return true;
}

const std::string& SignerOf(const LeagueRecord& record) {
    return record.board;
}

std::string SignBytes(std::string_view bytes, std::string_view secretKey) {
    unsigned char signature[crypto_sign_BYTES];
    crypto_sign_detached(signature, nullptr, reinterpret_cast<const unsigned char*>(bytes.data()),
                         bytes.size(), reinterpret_cast<const unsigned char*>(secretKey.data()));
    return Base64Encode(std::string_view(reinterpret_cast<char*>(signature), sizeof signature));
}

bool VerifyBytes(std::string_view bytes, std::string_view signatureBase64,
                 std::string_view publicKey) {
    if (publicKey.size() != crypto_sign_PUBLICKEYBYTES) return false;
    const auto signature = Base64Decode(signatureBase64, crypto_sign_BYTES);
    if (!signature) return false;
    return crypto_sign_verify_detached(
               reinterpret_cast<const unsigned char*>(signature->data()),
               reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
               reinterpret_cast<const unsigned char*>(publicKey.data())) == 0;
}

void SignRecord(LeagueRecord& record, std::string_view leagueName, std::string_view secretKey) {
    const std::string line = UnsignedLine(record);
    record.line = line + "\t" + SignBytes(SignedMessage(leagueName, line), secretKey);
}

bool VerifyRecord(std::string_view line, std::string_view leagueName, std::string_view publicKey) {
    const size_t tab = line.rfind('\t');
    if (tab == std::string_view::npos) return false;
    return VerifyBytes(SignedMessage(leagueName, line.substr(0, tab)), line.substr(tab + 1),
                       publicKey);
}

RecordParse ParseRecordLine(std::string_view line, LeagueRecord& record, std::string& why) {
    FieldReader in;
    in.fields = SplitFields(line);
    LeagueRecord r;
    r.line = std::string(line);
    const std::string_view kind = in.fields[0];
    if (in.fields.size() < 3) {
        in.Fail(RecordParse::kDamaged, "a record too short");
    } else if (kind == "MEMBER") {
        r.kind = RecordKind::kMember;
        std::string_view key;
        if (in.Address(r.board, "member address") && in.Take(key, "key")) {
            const auto raw = Base64Decode(key, crypto_sign_PUBLICKEYBYTES);
            if (!raw) {
                in.Fail(RecordParse::kDamaged, "bad key");
            } else {
                r.publicKey = *raw;
                in.Text(r.bbsName, kLeagueBbsNameLength, "BBS name");
            }
        }
    } else if (kind == "DEFINE") {
        r.kind = RecordKind::kDefine;
        std::string_view flags;
        int64_t count = 0;
        if (in.BoothId(r.boothId) && in.Number(r.generation, kMaxGeneration, "generation") &&
            in.Take(flags, "flags")) {
            if (flags.size() != 2 || (flags[0] != 'A' && flags[0] != '-') ||
                (flags[1] != 'C' && flags[1] != '-')) {
                in.Fail(RecordParse::kDamaged, "bad flags");
            } else if (in.Text(r.boothName, kLeagueBoothNameLength, "booth name") &&
                       in.Text(r.question, kLeagueQuestionLength, "question") &&
                       in.Number(count, kLeagueMaxChoices, "choice count")) {
                r.mayAddChoice = flags[0] == 'A';
                r.mayChangeVote = flags[1] == 'C';
                for (int64_t k = 0; k < count; ++k) {
                    std::string text;
                    if (!in.Text(text, kLeagueChoiceLength, "choice")) break;
                    r.choices.push_back(std::move(text));
                }
            }
        }
    } else if (kind == "TALLY") {
        r.kind = RecordKind::kTally;
        int64_t total = 0;
        int64_t count = 0;
        if (in.BoothId(r.boothId) && in.Address(r.board, "board") &&
            in.Number(r.generation, kMaxGeneration, "generation") &&
            in.Number(total, INT32_MAX, "total votes") &&
            in.Text(r.bbsName, kLeagueBbsNameLength, "BBS name") &&
            in.Number(count, kLeagueMaxChoices, "choice count")) {
            r.totalVotes = static_cast<int32_t>(total);
            for (int64_t k = 0; k < count; ++k) {
                TallyCount c;
                int64_t votes = 0;
                if (!in.Text(c.text, kLeagueChoiceLength, "choice") ||
                    !in.Number(votes, INT32_MAX, "votes")) {
                    break;
                }
                c.votes = static_cast<int32_t>(votes);
                r.counts.push_back(std::move(c));
            }
        }
    } else if (kind == "RETIRE") {
        r.kind = RecordKind::kRetire;
        in.BoothId(r.boothId) && in.Number(r.generation, kMaxGeneration, "generation");
    } else {
        in.Fail(RecordParse::kDamaged, "unknown record");
    }
    if (in.fault == RecordParse::kRead && in.next != in.fields.size() - 1) {
        in.Fail(RecordParse::kDamaged, "a record with fields left over");
    }
    if (in.fault != RecordParse::kRead) {
        why = in.why;
        return in.fault;
    }
    if (r.kind == RecordKind::kDefine || r.kind == RecordKind::kRetire) {
        BoothIdParts parts;
        SplitBoothId(r.boothId, parts);
        r.board = parts.origin;
    }
    if (r.generation == 0 && r.kind != RecordKind::kMember) {
        why = "generation 0";
        return RecordParse::kDamaged;
    }
    record = std::move(r);
    return RecordParse::kRead;
}

}  // namespace ballotix
