#pragma once
// The minimum-access-level prompts by BBS type: the list shown first (A for Fido and Opus
// 1.0x, B for Opus 1.1x), the prompt and the values accepted.
#include <cstdint>
#include <string>

#include "term/caller_io.h"

namespace ballotix {
struct DoorConfig;

// The create flow's rules, or the booth editor's variant (type 1's list titled "Fido and
// Opus's access levels:" without the empty line before it; type 3 bounded by the SysOp level).
enum class LevelPromptUse { kCreate, kEditor };
enum class LevelList { kNone, kFido, kOpus };  // none, list A, list B

struct LevelRule {
    LevelList list = LevelList::kNone;
    std::string prompt;       // without colour code
    bool listedOnly = false;  // types 1 and 4: exactly the listed levels, no range
    int32_t upperBound = 0;   // the others: 0..upperBound
};

LevelRule LevelRuleFor(const DoorConfig& config, LevelPromptUse use);
bool LevelAccepted(const LevelRule& rule, int32_t value);
// Shows list A or B as the rule says (nothing for kNone).
void ShowLevelList(CallerIo io, const LevelRule& rule, LevelPromptUse use);

// The create flow's level loop: the list once, then the prompt until a value is accepted.
// Returns true with the level, or false when the caller aborted (empty answer, then yes to
// the abort question; type 1 asks again on an empty answer).
bool AskCreateLevel(CallerIo io, const DoorConfig& config, int32_t& level);

}  // namespace ballotix
