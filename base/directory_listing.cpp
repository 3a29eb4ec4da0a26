#include "base/directory_listing.h"

#include <dirent.h>

#include <cerrno>
#include <string_view>

namespace ballotix {
namespace {

// The listings of the operation under way; none outside a locked operation.
SharedListings* current = nullptr;

// One spelling for a directory however its path ends: "", "." and "./" are the current one.
std::string Key(const std::string& osDir) {
    size_t end = osDir.size();
    while (end > 1 && osDir[end - 1] == '/') --end;
    return end == 0 ? std::string(".") : osDir.substr(0, end);
}

bool ReadDirectory(const std::string& osDir, std::vector<DirectoryEntry>& entries) {
    DIR* d = opendir(osDir.c_str());
    if (d == nullptr) return false;
    while (const dirent* e = readdir(d)) {
        const std::string_view name(e->d_name);
        if (name == "." || name == "..") continue;
        entries.push_back(DirectoryEntry{std::string(name), e->d_type});
    }
    closedir(d);
    return true;
}

}  // namespace

SharedListings::~SharedListings() {
    EndSharedListings(*this);
}

void BeginSharedListings(SharedListings& listings) {
    if (current != nullptr) return;
    listings.read.clear();
    listings.inUse = true;
    current = &listings;
}

void EndSharedListings(SharedListings& listings) {
    if (!listings.inUse) return;
    listings.inUse = false;
    listings.read.clear();
    current = nullptr;
}

void DropSharedListings() {
    // Called right after the system call that changed a directory: its errno stays.
    const int err = errno;
    if (current != nullptr) current->read.clear();
    errno = err;
}

bool ListDirectory(const std::string& osDir,
                   const std::function<void(const DirectoryEntry& entry)>& visit) {
    const std::string key = Key(osDir);
    const std::vector<DirectoryEntry>* entries = nullptr;
    std::vector<DirectoryEntry> unshared;
    if (current != nullptr) {
        auto found = current->read.find(key);
        if (found == current->read.end()) {
            std::vector<DirectoryEntry> read;
            // A directory that cannot be listed is asked again: nothing is kept of it.
            if (!ReadDirectory(key, read)) return false;
            found = current->read.emplace(key, std::move(read)).first;
        }
        entries = &found->second;
    } else {
        if (!ReadDirectory(key, unshared)) return false;
        entries = &unshared;
    }
    for (const DirectoryEntry& entry : *entries) visit(entry);
    return true;
}

}  // namespace ballotix
