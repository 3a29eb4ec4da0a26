#pragma once
// The six drop files that BBSes leave for a door: who the caller is, their level, time, ANSI,
// port, speed and whether the logon is local. Pure readers: bytes in, CallerInfo or a run-time
// error number out; nothing of a session.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "door/records/caller.h"

namespace ballotix {

// The BBS types of the configuration, by the drop file each one writes.
enum class DropFileKind : uint8_t {
    kLastUser = 1,  // Fido / Opus 1.0x: lastuser.bbs, binary
    kDorInfo = 2,   // RBBS / QuickBBS / RemoteAccess: dorinfo1.def
    kCallInfo = 3,  // WildCat: callinfo.bbs
    kLastUs = 4,    // Opus 1.1x: LASTUS00.DAT or the "/O" name, binary
    kChain = 5,     // WWIV: chain.txt
    kDoorSys = 6,   // DOOR.SYS
};

bool IsBinaryDropFile(DropFileKind kind);
// The file's name as the door opens it in the drop path ("dorinfo1.def", or altDropFile for
// type 4), and as its "Can't find" message spells it ("DORINFO1.DEF").
std::string DropFileName(DropFileKind kind, std::string_view altDropFile);
std::string DropFileMessageName(DropFileKind kind, std::string_view altDropFile);
// The DORINFO file to read in the drop path: DORINFO1.DEF when it is there, else the node's
// DORINFOn.DEF (BBSes write node n's file so): the one of `node` when it is above 0, or without
// it the only DORINFO?.DEF of the directory. "dorinfo1.def" when none is found.
std::string DorInfoFileName(std::string_view dropPath, int node);

// What a drop file gives. The caller's name is stored without control characters; speed 0
// means the file gave none (or a local logon).
struct DropFileFacts {
    CallerInfo caller;
    // DOOR.SYS only: the channel as its first line names it, which the door shows locally.
    bool showChannel = false;
};

// Reads the facts out of the file's bytes: 0, or the run-time error of the read that failed
// (100 for a file that ends before its last field, 106 for a number field that is no
// number). configComPort is the channel of type 1, which names none itself.
int ParseDropFile(DropFileKind kind, std::string_view bytes, uint8_t configComPort,
                  DropFileFacts& facts);

// The largest drop file of each kind; a larger one is damaged. Binary files: their record,
// repeated for boards that keep one record per node in it (only the first is read). Text
// files: DOOR.SYS, the longest of the formats at 52 lines, more than doubled for boards that
// add lines of their own, each line at most as wide as the widest field (a caller name).
constexpr size_t kMaxDropFileRecords = 256;
constexpr size_t kMaxTextDropFileLines = 128;
constexpr size_t kMaxDropLineWidth = 255;
size_t MaxDropFileBytes(DropFileKind kind);
// The same bound for DOOR32.SYS, a text drop file of 11 lines.
size_t MaxTextDropFileBytes();

// The run-time error of a damaged drop file: one that is too large, is no regular file (a
// FIFO, device or directory) or cannot be read.
constexpr int kDamagedDropFile = 100;

// Reads a whole file for ParseDropFile: a DOS name looked up without regard to case. Returns
// the DOS error number of the open (2 when missing, 5 when it may not be read), 0 on success,
// kDamagedDropFile for a file larger than maxBytes, no regular file or a failed read. Nothing
// of this blocks: a FIFO in the drop file's place is refused, not waited on.
int ReadDropFileBytes(std::string_view dosName, size_t maxBytes, std::string& bytes);

}  // namespace ballotix
