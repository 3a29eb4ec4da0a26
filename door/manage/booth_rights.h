#pragma once
// Who may change a booth in create, delete and the booth editor: its creator, known by one
// rule everywhere, and whoever counts as SysOp there.
#include <string>

namespace ballotix {
struct CallerInfo;
struct DoorContext;
struct BoothRecord;

// The creator a booth records for the caller: the first 35 characters of the name, without
// control characters.
std::string CreatorNameOf(const CallerInfo& caller);
// The caller's name, recorded that way, is the booth's creator letter for letter.
bool IsBoothCreator(const CallerInfo& caller, const BoothRecord& booth);
// A caller at the configuration's SysOp level, and the local SysOp of the test and
// single-operation modes ("/T", "/C", "/D", "/E"): start-up gave that one the SysOp level of
// the BBS's own scale (10 on type 1, 208 on type 4), which may lie below the configured one.
bool CountsAsSysOp(const DoorContext& ctx);

}  // namespace ballotix
