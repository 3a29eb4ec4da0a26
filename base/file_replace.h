#pragma once
// Whole-file rewrites and their temporary files. Every rewrite of the three programs writes a
// temporary file beside the file it replaces (beside a symbolic link's target, so the link
// stays and every directory linked to the file sees the new contents), syncs it and renames
// it onto the file. A killed program leaves its temporary file behind; the lock holder and
// bloxbull remove those. While its writer lives a temporary file is held with an flock, so a
// sweep never takes the file of a writer still at work.
#include <functional>
#include <string>
#include <string_view>

namespace ballotix {

// One name pattern for every temporary file: "." + the final file's name + ".bxjt-" + six
// characters, in the final file's directory.
inline constexpr std::string_view kTempFileMark = ".bxjt-";
inline constexpr size_t kTempFileSuffixLength = 6;

// The final file's name that a temporary file's name stands for; empty when `name` is not the
// name of one of our temporary files.
std::string_view FinalNameOfTemp(std::string_view name);

// Where a rewrite of osPath lands: the file at the end of its chain of symbolic links (a
// relative link counts from the link's directory), else osPath itself. Returns the DOS error
// number, 0 on success (3 for a chain that never ends).
int WriteTargetOf(const std::string& osPath, std::string& target);

// 0 when the file at `target` may be replaced, or does not exist. A file the user may not
// write is refused with 5, as DOS refused a read-only file: its mode or owner forbids writing,
// or it has no write permission for anyone (so root, whom the permission bits do not stop,
// still keeps a file its SysOp made read-only). A directory or special file there is refused
// with 5 too; a file on a read-only file system with 150.
int CheckReplaceable(const std::string& target);

// A temporary file written, synced and still held (open, locked) by its writer.
struct HeldTempFile {
    std::string path;
    int fd = -1;
};
// Writes `data` to a new temporary file beside `target`, with the old file's mode and (where
// the user may set it) group, or the mode a new file gets. Returns the DOS error number, 0 on
// success; on failure no temporary file is left.
int WriteHeldTempFile(const std::string& target, std::string_view data, HeldTempFile& temp);
// Removes a temporary file that is not going to be renamed, and lets it go.
void DiscardTempFile(HeldTempFile& temp);
// Lets go of a temporary file once it was renamed onto its target.
void ReleaseTempFile(HeldTempFile& temp);

// Removes the left-over temporary files in osDir of the final files `belongs` accepts, and of
// the targets of those of its files that are symbolic links, wherever these lie. Temporary
// files that a living writer holds stay.
using FinalNameFilter = std::function<bool(std::string_view finalName)>;
void RemoveLeftOverTemps(const std::string& osDir, const FinalNameFilter& belongs);
// The same for one file (a DOS name): the left-overs beside it and beside its link's target.
void RemoveLeftOverTempsOf(std::string_view dosName);

}  // namespace ballotix
