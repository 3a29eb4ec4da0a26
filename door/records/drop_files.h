#pragma once
// The six drop files that BBSes leave for a door: who the caller is, their level, time, ANSI,
// port, speed and whether the logon is local. Pure readers: bytes in, CallerInfo or a run-time
// error number out; nothing of a session.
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

// Reads a whole file for ParseDropFile: a DOS name looked up without regard to case. Returns
// the DOS error number of the open (2 when missing), 0 on success; a failed read after a good
// open gives 100.
int ReadDropFileBytes(std::string_view dosName, std::string& bytes);

}  // namespace ballotix
