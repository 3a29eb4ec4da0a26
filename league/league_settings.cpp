#include "league/league_settings.h"

#include <sodium.h>

#include "base/settings_file.h"
#include "base/text_helpers.h"
#include "league/league_records.h"
#include "league/league_text.h"

namespace ballotix {

namespace {

constexpr size_t kMaxLeagueNameChars = 40;

bool IsSection(std::string_view section, std::string_view name) {
    return UpperCase(section) == UpperCase(name);
}

// "link 21:1/100" gives the address; empty for any other section.
std::string_view LinkOfSection(std::string_view section) {
    if (section.size() < 5 || UpperCase(section.substr(0, 5)) != "LINK ") return {};
    std::string_view rest = section.substr(5);
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    return rest;
}

bool IsLeagueSection(std::string_view section) {
    return IsSection(section, "league") || IsSection(section, "inbound") ||
           !LinkOfSection(section).empty() || UpperCase(section) == "LINK";
}

bool IsCleanName(std::string_view name) {
    std::string stored;
    if (name.empty() || StoredTextOf(name, kMaxLeagueNameChars, stored) != ArrivedText::kStored) {
        return false;
    }
    for (unsigned char c : name) {
        if (c < 32 || c == 127) return false;
    }
    return true;
}

}  // namespace

LeagueSettingsRead ReadLeagueSettings(std::string_view configDosName,
                                      std::string_view configBbsName, LeagueSettings& settings,
                                      std::string& problem) {
    LeagueSettings s;
    s.settingsPath = SettingsPathBeside(configDosName);
    const SettingsFile file = ReadSettingsFile(s.settingsPath);
    if (file.read == SettingsRead::kMissing) return LeagueSettingsRead::kNoLeague;
    bool hasLeague = false;
    for (const SettingValue& v : file.values)
        hasLeague = hasLeague || IsSection(v.section, "league");
    if (file.read == SettingsRead::kUnreadable) {
        problem = file.problem;
        return LeagueSettingsRead::kBad;
    }
    if (!hasLeague) return LeagueSettingsRead::kNoLeague;
    if (file.read == SettingsRead::kMalformed) {
        problem = file.problem;
        return LeagueSettingsRead::kBad;
    }
    auto bad = [&](const SettingValue& v, std::string_view what) {
        problem = s.settingsPath + " line " + std::to_string(v.line) + ": " + std::string(what);
        return LeagueSettingsRead::kBad;
    };
    bool bbsNameGiven = false;
    std::map<std::string, size_t> linkIndex;
    for (const SettingValue& v : file.values) {
        if (!IsLeagueSection(v.section)) continue;
        const std::string key = UpperCase(v.key);
        if (IsSection(v.section, "league")) {
            if (key == "NAME") {
                if (!IsCleanName(v.value)) {
                    return bad(v, "the league's name must be 1 to 40 characters of UTF-8 text");
                }
                s.name = v.value;
            } else if (key == "ADDRESS") {
                s.address = NormalBoardAddress(v.value);
                if (s.address.empty()) {
                    return bad(v, "\"" + v.value + "\" is no address (zone:net/node[.point])");
                }
            } else if (key == "BBSNAME") {
                std::string stored;
                if (StoredTextOf(v.value, kLeagueBbsNameLength, stored) != ArrivedText::kStored) {
                    return bad(v, "the BBS name must be UTF-8 text of at most 80 characters");
                }
                s.bbsName = stored;
                bbsNameGiven = true;
            } else if (key == "AUTOJOIN") {
                const auto yesNo = ParseYesNo(v.value);
                if (!yesNo) return bad(v, "autojoin must be yes or no");
                s.autojoin = *yesNo == YesNo::kYes ? LeagueAutojoin::kYes : LeagueAutojoin::kNo;
            } else {
                return bad(v, "unknown key \"" + v.key + "\" in [league]");
            }
        } else if (IsSection(v.section, "inbound")) {
            if (key != "DIR") return bad(v, "unknown key \"" + v.key + "\" in [inbound]");
            if (v.value.empty()) return bad(v, "dir needs a directory");
            s.inboundDirs.push_back(v.value);
        } else {
            const std::string address = NormalBoardAddress(LinkOfSection(v.section));
            if (address.empty()) {
                return bad(v, "[" + v.section + "] names no address (zone:net/node[.point])");
            }
            auto [it, added] = linkIndex.try_emplace(address, s.links.size());
            if (added) s.links.push_back({address, "", ""});
            LeagueLink& link = s.links[it->second];
            if (key == "FILEBOX") {
                if (v.value.empty()) return bad(v, "filebox needs a directory");
                link.filebox = v.value;
            } else if (key == "KEY") {
                const auto raw = Base64Decode(v.value, crypto_sign_PUBLICKEYBYTES);
                if (!raw) return bad(v, "key must be a base64 Ed25519 public key (32 bytes)");
                link.publicKey = *raw;
                s.givenKeys[address] = *raw;
            } else {
                return bad(v, "unknown key \"" + v.key + "\" in [" + v.section + "]");
            }
        }
    }
    auto missing = [&](std::string_view what) {
        problem = s.settingsPath + ": " + std::string(what);
        return LeagueSettingsRead::kBad;
    };
    if (s.name.empty()) return missing("[league] needs a name");
    if (s.address.empty()) return missing("[league] needs this board's address");
    for (const LeagueLink& link : s.links) {
        if (link.filebox.empty()) return missing("[link " + link.address + "] needs a filebox");
        if (link.address == s.address) {
            return missing("[link " + link.address + "] is this board's own address");
        }
    }
    if (!bbsNameGiven) s.bbsName = StripControlChars(CutText(configBbsName, kLeagueBbsNameLength));
    settings = std::move(s);
    return LeagueSettingsRead::kRead;
}

}  // namespace ballotix
