#pragma once
// The number prompt of the line editor and of the create flow's level prompt.
#include <cstdint>
#include <string_view>

#include "term/caller_io.h"

namespace ballotix {

// Whether an empty answer is an answer (kEmptyNumber) or a number that is not there.
enum class EmptyAnswer { kRefused, kAllowed };
// The colour of "Incorrect Value!" and "Incorrect Input!": light red in the create flow, the
// current colour in the booth editor.
enum class NumberMessages { kCurrentColor, kLightRed };

constexpr int32_t kEmptyNumber = -1;      // empty answer, when allowed
constexpr int32_t kIncorrectNumber = -3;  // a message was shown; ask again

// One answer of up to 5 characters read as a decimal number. Not a number, or outside
// min..max: "Incorrect Value!" when the number read (0 for a non-number) lies outside
// min..max, else "Incorrect Input!", and kIncorrectNumber.
int32_t ReadNumberInRange(CallerIo io, std::string_view prompt, EmptyAnswer empty, int32_t min,
                          int32_t max, NumberMessages messages);

}  // namespace ballotix
