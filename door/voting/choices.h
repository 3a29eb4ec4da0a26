#pragma once
// The current booth's choices: the list, the choice prompt and a choice added by the caller.
// The booth editor uses them too, always without the extras.
#include <cstdint>
#include <string_view>

namespace ballotix {
struct DoorContext;

// What a vote adds to the plain list and prompt: the "Other" choice, the caller's present vote
// and a forced answer.
enum class ChoiceExtras { kLeftOut, kOffered };
void ShowChoices(DoorContext& ctx, ChoiceExtras extras);
int16_t ChooseChoice(DoorContext& ctx, std::string_view prompt, ChoiceExtras extras);
bool AddUserChoice(DoorContext& ctx);

}  // namespace ballotix
