#include "door/manage/level_prompts.h"

#include <algorithm>
#include <array>
#include <climits>
#include <string_view>

#include "base/text_helpers.h"
#include "door/manage/read_number_in_range.h"
#include "door/records/config_file.h"
#include "term/caller_io.h"
#include "term/colors.h"
#include "term/output.h"
#include "term/prompts.h"

namespace ballotix {
namespace {

constexpr std::string_view kListedPrompt = "Enter minimum access level:";
constexpr std::string_view kDashes = "----------------------";  // 22

// LevelAccepted checks against these numbers, while the caller sees the separate texts in
// kFidoLines and kOpusLines. A level added or changed here needs the same change there.
constexpr std::array<int32_t, 7> kFidoLevels = {-2, 0, 2, 4, 6, 8, 10};
constexpr std::array<int32_t, 11> kOpusLevels = {16, 48, 64, 80, 96, 112, 128, 144, 160, 176, 208};

constexpr std::array<std::string_view, 7> kFidoLines = {"-2 = Twit",   " 0 = Disgrace",
                                                        " 2 = Normal", " 4 = Privel",
                                                        " 6 = Extra",  " 8 = AsstSysop (Opus only)",
                                                        "10 = SysOp"};
constexpr std::array<std::string_view, 11> kOpusLines = {
    " 16 = Twit",    " 48 = Disgrace",
    " 64 = Limited", " 80 = Normal",
    " 96 = Worthy",  "112 = Privel",
    "128 = Favored", "144 = Extra",
    "160 = Clerk",   "176 = AsstSysop (Opus only)",
    "208 = SysOp"};

std::string RangePrompt(int32_t upperBound) {
    return "Enter minimum access level [0-" + IntToStr(upperBound) + "]: ";
}

enum class LeadingLine { kNone, kEmpty };

template <size_t N>
void ShowList(CallerIo io, LeadingLine leading, std::string_view title,
              const std::array<std::string_view, N>& lines) {
    SetColor(io, "lyellow");
    if (leading == LeadingLine::kEmpty) SendLine(io, "");
    SendLine(io, title);
    SendLine(io, kDashes);
    SetColor(io, "lgreen");
    for (std::string_view line : lines) SendLine(io, line);
    SetColor(io, "lyellow");
    SendLine(io, kDashes);
    SetColor(io, "lwhite");
    SendLine(io, "");
}

}  // namespace

// The listed types return early with a prompt that names no range; the others leave the switch to
// have their bound put into the prompt. For type 3 with a sysopLevel of 200, the editor offers
// 0-200 and the create flow 0-100.
LevelRule LevelRuleFor(const DoorConfig& config, LevelPromptUse use) {
    LevelRule rule;
    switch (config.bbsType) {
        case 1:
            rule.list = LevelList::kFido;
            rule.listedOnly = true;
            rule.prompt = std::string(kListedPrompt);
            return rule;
        case 4:
            rule.list = LevelList::kOpus;
            rule.listedOnly = true;
            rule.prompt = std::string(kListedPrompt);
            return rule;
        case 2:
            rule.upperBound = 64000;
            break;
        case 3:
            rule.upperBound = use == LevelPromptUse::kEditor ? config.sysopLevel : 100;
            break;
        case 5:
            rule.upperBound = 255;
            break;
        default:
            rule.upperBound = config.sysopLevel;
            break;
    }
    rule.prompt = RangePrompt(rule.upperBound);
    return rule;
}

// A listed type accepts exact entries only: 3 is refused on the Fido list although it lies between
// 2 and 4. Without a list, both ends of the range are valid.
bool LevelAccepted(const LevelRule& rule, int32_t value) {
    switch (rule.list) {
        case LevelList::kFido:
            return std::find(kFidoLevels.begin(), kFidoLevels.end(), value) != kFidoLevels.end();
        case LevelList::kOpus:
            return std::find(kOpusLevels.begin(), kOpusLevels.end(), value) != kOpusLevels.end();
        case LevelList::kNone:
            break;
    }
    return value >= 0 && value <= rule.upperBound;
}

void ShowLevelList(CallerIo io, const LevelRule& rule, LevelPromptUse use) {
    switch (rule.list) {
        case LevelList::kFido:
            if (use == LevelPromptUse::kEditor) {
                ShowList(io, LeadingLine::kNone, "Fido and Opus's access levels:", kFidoLines);
            } else {
                ShowList(io, LeadingLine::kEmpty,
                         "Fido and Opus 1.0x's access levels:", kFidoLines);
            }
            return;
        case LevelList::kOpus:
            ShowList(io, LeadingLine::kEmpty, "Opus 1.1x's access levels:", kOpusLines);
            return;
        case LevelList::kNone:
            return;
    }
}

bool AskCreateLevel(CallerIo io, const DoorConfig& config, int32_t& level) {
    Terminal& t = io.term;
    const LevelRule rule = LevelRuleFor(config, LevelPromptUse::kCreate);
    ShowLevelList(io, rule, LevelPromptUse::kCreate);
    // The listed types take any number here and let the list decide.
    const int32_t min = rule.listedOnly ? INT32_MIN : 0;
    const int32_t max = rule.listedOnly ? INT32_MAX : rule.upperBound;
    for (;;) {
        const int32_t value =
            ReadNumberInRange(io, CodeLWhite(t) + rule.prompt, EmptyAnswer::kAllowed, min, max,
                              NumberMessages::kLightRed);
        if (value == kIncorrectNumber) continue;
        if (value == kEmptyNumber) {
            if (config.bbsType != 1 && AskAbort(io, "creating", AbortQuestion::kAsk)) return false;
            continue;
        }
        if (LevelAccepted(rule, value)) {
            level = value;
            return true;
        }
    }
}

}  // namespace ballotix
