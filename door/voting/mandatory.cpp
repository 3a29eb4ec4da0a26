#include "door/voting/mandatory.h"

namespace ballotix {

// Entry point of the pass through the mandatory booths, which the mandatory-booth work
// fills. Until then the caller goes straight on to the main menu.
bool MandatoryBooths(DoorContext& /*ctx*/) {
    return true;
}

}  // namespace ballotix
