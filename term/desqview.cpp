#include "term/desqview.h"

namespace ballotix {

// No DESQview under Linux: the multitasker's role is the kernel's.
bool DesqviewPresent() {
    return false;
}

// The key-wait loop already sleeps in poll() while idle; yielding here would add nothing.
void GiveTimeSlice() {}

}  // namespace ballotix
