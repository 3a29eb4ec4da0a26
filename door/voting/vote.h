#pragma once
#include <array>
#include <cstdint>
#include <string_view>

namespace ballotix {
struct DoorContext;

using MandatoryMarks = std::array<bool, 101>;  // 1..100

void VoteCommand(DoorContext& ctx, bool mandatory, const MandatoryMarks& marks);
// Asks for the choice and records the vote of the current booth (already loaded, with the
// caller's vote found).
void CastVote(DoorContext& ctx, int16_t booth);
void ShowChoices(DoorContext& ctx, bool withExtras);
int16_t ChooseChoice(DoorContext& ctx, std::string_view prompt, bool withOther);
bool AddUserChoice(DoorContext& ctx);

}  // namespace ballotix
