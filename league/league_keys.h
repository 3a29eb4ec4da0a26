#pragma once
// This board's Ed25519 key pair, BXNET.KEY in the data directory: the secret key, readable by
// its owner alone (mode 0600), made with libsodium on the first run. Never logged or shown;
// only the public key is.
#include <string>
#include <string_view>

namespace ballotix {

inline constexpr std::string_view kLeagueKeyFileName = "BXNET.KEY";

struct BoardKeys {
    std::string publicKey;  // 32 bytes
    std::string secretKey;  // 64 bytes
};

enum class KeyRead { kRead, kMade, kBad };
// Reads the key file of the data directory (a DOS path as the configuration gives it), making
// it when there is none (call it under the data directory's lock). kBad names the problem:
// unreadable, damaged, or readable by others than its owner.
KeyRead ReadOrMakeBoardKeys(std::string_view dosDataDirectory, BoardKeys& keys,
                            std::string& problem);

}  // namespace ballotix
