#pragma once
// Directory listings shared by the name lookups of one locked operation. A DOS name is found
// without regard to case by listing its directory; while a DirectoryLock is held no other
// program of ours changes the data directory, so the lookups and the sweeps for left-over
// temporary files of one locked change read each directory once. The holder's own creates,
// renames and removals drop what was read, and so does letting the lock go.
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace ballotix {

struct DirectoryEntry {
    std::string name;
    unsigned char type = 0;  // readdir's d_type: DT_LNK, DT_REG, DT_UNKNOWN, ...
};

// What one operation read: the entries of each directory, by its path as it was spelled.
// Its end ends their use too, also when the operation is cut short by a run-time error.
struct SharedListings {
    std::map<std::string, std::vector<DirectoryEntry>, std::less<>> read;
    bool inUse = false;

    SharedListings() = default;
    SharedListings(const SharedListings&) = delete;
    SharedListings& operator=(const SharedListings&) = delete;
    ~SharedListings();
};

// Until EndSharedListings, directories are read into `listings` once and their entries taken
// from there. Listings of an enclosing operation already in use (a lock taken inside another)
// go on being used instead. This is the process's one current set of listings: the lookups
// it serves take DOS names all through the programs, which are single-threaded.
void BeginSharedListings(SharedListings& listings);
void EndSharedListings(SharedListings& listings);
// Everything read so far is read again when next asked for: the operation changed a
// directory (made, renamed or removed a file), or let its lock go for a moment. errno stays.
void DropSharedListings();

// Calls `visit` for every entry of osDir ("" = the current directory) but "." and "..";
// false when the directory cannot be listed.
bool ListDirectory(const std::string& osDir,
                   const std::function<void(const DirectoryEntry& entry)>& visit);

}  // namespace ballotix
