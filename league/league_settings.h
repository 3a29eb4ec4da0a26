#pragma once
// The league's sections of BALLOTIX.INI beside the configuration file:
//   [league]  name =, address = zone:net/node[.point], bbsname = (default: the
//             configuration's), autojoin = yes|no
//   [inbound] dir = (one or more: where the mailer puts what arrives)
//   [link ADDRESS]  filebox = (where the mailer takes what goes to it), key = (optional
//             base64 Ed25519 public key, pinned from the start)
// Without a [league] section nothing of the league is used.
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace ballotix {

struct LeagueLink {
    std::string address;
    std::string filebox;    // an operating-system path
    std::string publicKey;  // 32 bytes, or empty when not given
};

enum class LeagueAutojoin { kNo, kYes };

struct LeagueSettings {
    std::string settingsPath;
    std::string name;     // UTF-8, as written
    std::string address;  // normal form
    std::string bbsName;  // CP437, as the booth files hold texts
    LeagueAutojoin autojoin = LeagueAutojoin::kNo;
    std::vector<std::string> inboundDirs;
    std::vector<LeagueLink> links;
    std::map<std::string, std::string> givenKeys;  // address -> 32 bytes
};

enum class LeagueSettingsRead {
    kNoLeague,  // no settings file, or no [league] section: the board is in no league
    kRead,
    kBad,  // `problem` names file, line and what is wrong
};

// configBbsName is the configuration's BBS name (CP437), the default of bbsname.
LeagueSettingsRead ReadLeagueSettings(std::string_view configDosName,
                                      std::string_view configBbsName, LeagueSettings& settings,
                                      std::string& problem);

}  // namespace ballotix
