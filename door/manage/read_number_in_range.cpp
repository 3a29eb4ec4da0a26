#include "door/manage/read_number_in_range.h"

#include <optional>
#include <string>

#include "term/caller_io.h"
#include "term/colors.h"
#include "term/output.h"
#include "term/prompts.h"

namespace ballotix {
namespace {

constexpr int16_t kAnswerWidth = 5;
constexpr size_t kMaxPrompt = 80;

// A decimal number with an optional sign and nothing else; five characters cannot overflow.
std::optional<int32_t> DecimalValue(std::string_view text) {
    size_t i = 0;
    bool negative = false;
    // The sign is taken off here and applied at the end: "-12" builds up 12 and returns -12.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // Catches an empty text as well as a sign with no digit after it.
    if (i == text.size()) return std::nullopt;
    int32_t value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return negative ? -value : value;
}

}  // namespace

int32_t ReadNumberInRange(CallerIo io, std::string_view prompt, EmptyAnswer empty, int32_t min,
                          int32_t max, NumberMessages messages) {
    Terminal& t = io.term;
    std::string shown(prompt.substr(0, kMaxPrompt));
    if (shown.empty() || shown.back() != ' ') shown += ' ';
    const std::string answer = InputLine(io, shown, kAnswerWidth, InputField::kShown);
    if (answer.empty() && empty == EmptyAnswer::kAllowed) return kEmptyNumber;

    const std::optional<int32_t> number = DecimalValue(answer);
    const int32_t value = number.value_or(0);
    const bool inRange = value >= min && value <= max;
    if (number && inRange) return value;
    const std::string color = messages == NumberMessages::kLightRed ? CodeLRed(t) : "";
    SendLine(io, color + (inRange ? "Incorrect Input!" : "Incorrect Value!"));
    return kIncorrectNumber;
}

}  // namespace ballotix
