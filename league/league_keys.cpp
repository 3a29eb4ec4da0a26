#include "league/league_keys.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/directory_listing.h"
#include "base/os_files.h"
#include "base/text_file.h"
#include "league/league_text.h"

namespace ballotix {

namespace {

constexpr std::string_view kKeyHeader = "BXNET KEY 1";

std::string KeyPath(std::string_view dosDataDirectory) {
    std::string name(dosDataDirectory);
    if (!name.empty() && name.back() != '\\' && name.back() != '/') name += '\\';
    return OsPath(name + std::string(kLeagueKeyFileName));
}

bool MakeKeyFile(const std::string& path, BoardKeys& keys, std::string& problem) {
    unsigned char pk[crypto_sign_PUBLICKEYBYTES];
    unsigned char sk[crypto_sign_SECRETKEYBYTES];
    crypto_sign_keypair(pk, sk);
    keys.publicKey.assign(reinterpret_cast<char*>(pk), sizeof pk);
    keys.secretKey.assign(reinterpret_cast<char*>(sk), sizeof sk);
    sodium_memzero(sk, sizeof sk);
    std::string text = std::string(kKeyHeader) + "\r\n" + Base64Encode(keys.secretKey) + "\r\n";
    // Made readable by its owner alone from the first byte, then put in place whole.
    const std::string temp = path + ".new";
    unlink(temp.c_str());
    const int fd = OpenRetrying(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    bool ok = fd >= 0 && fchmod(fd, 0600) == 0 && WriteAll(fd, text) && fsync(fd) == 0;
    const int err = errno;
    if (fd >= 0) close(fd);
    sodium_memzero(text.data(), text.size());
    if (ok) ok = rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) unlink(temp.c_str());
    DropSharedListings();  // the lookups of the lock held read the directory again
    if (!ok) {
        problem = path + ": cannot be made (" + std::strerror(err != 0 ? err : errno) + ")";
        return false;
    }
    SyncDirectory(DirectoryOf(path));
    return true;
}

}  // namespace

KeyRead ReadOrMakeBoardKeys(std::string_view dosDataDirectory, BoardKeys& keys,
                            std::string& problem) {
    if (!LeagueCryptoReady()) {
        problem = "libsodium cannot be used";
        return KeyRead::kBad;
    }
    const std::string path = KeyPath(dosDataDirectory);
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) {
        if (errno != ENOENT) {
            problem = path + ": " + std::strerror(errno);
            return KeyRead::kBad;
        }
        return MakeKeyFile(path, keys, problem) ? KeyRead::kMade : KeyRead::kBad;
    }
    if (!S_ISREG(st.st_mode)) {
        problem = path + ": not a regular file";
        return KeyRead::kBad;
    }
    if ((st.st_mode & 077) != 0) {
        problem = path + ": others may read this board's secret key (chmod 600 it)";
        return KeyRead::kBad;
    }
    std::string text;
    int error = 0;
    if (ReadRegularFile(path, 4096, text, error) != WholeFileRead::kRead) {
        problem = path + ": cannot be read";
        return KeyRead::kBad;
    }
    const size_t first = text.find("\r\n");
    const size_t second = first == std::string::npos ? first : text.find("\r\n", first + 2);
    std::optional<std::string> secret;
    if (second != std::string::npos && text.substr(0, first) == kKeyHeader) {
        secret = Base64Decode(std::string_view(text).substr(first + 2, second - first - 2),
                              crypto_sign_SECRETKEYBYTES);
    }
    sodium_memzero(text.data(), text.size());
    if (!secret) {
        problem = path + ": damaged (no key of this board in it)";
        return KeyRead::kBad;
    }
    unsigned char pk[crypto_sign_PUBLICKEYBYTES];
    crypto_sign_ed25519_sk_to_pk(pk, reinterpret_cast<const unsigned char*>(secret->data()));
    keys.secretKey = std::move(*secret);
    keys.publicKey.assign(reinterpret_cast<char*>(pk), sizeof pk);
    return KeyRead::kRead;
}

}  // namespace ballotix
