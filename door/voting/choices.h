#pragma once
// The current booth's choices: the list, the choice prompt and a choice added by the caller.
// The booth editor uses them too, always without the extras.
#include <cstdint>
#include <string_view>

namespace ballotix {
struct DoorContext;

void ShowChoices(DoorContext& ctx, bool withExtras);
int16_t ChooseChoice(DoorContext& ctx, std::string_view prompt, bool withOther);
bool AddUserChoice(DoorContext& ctx);

}  // namespace ballotix
