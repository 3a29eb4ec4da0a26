#pragma once
// The booth editor's choice commands: add, edit (name or votes) and delete a choice of the
// booth in memory, keeping the voter list in step with the counts.
namespace ballotix {
struct DoorContext;

void AddChoice(DoorContext& ctx);
void EditChoice(DoorContext& ctx);
void DeleteChoice(DoorContext& ctx);

}  // namespace ballotix
