/*
 * Strips control characters from stored texts before callers see them.
 */
#include "door/voting/shown_text.h"

#include "base/text_helpers.h"

namespace ballotix {

std::string ShownText(std::string_view stored) {
    return StripControlChars(stored);
}

}  // namespace ballotix
