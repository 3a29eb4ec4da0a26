#pragma once
// Time-slice release for multitaskers. On DOS the door detects DESQview and hands its time slice
// back on every pass of the key-wait loop; on Linux the kernel schedules and the key-wait loop
// sleeps in poll(), so there is nothing to detect and nothing to give away.

namespace ballotix {

bool DesqviewPresent();
void GiveTimeSlice();

}  // namespace ballotix
