#pragma once
// The platform session's time-outs and pauses: their part of the program's one timing record.
#include "platform/timings.h"

namespace online {

using OnlineTimings = platform::OnlineTimings;
inline OnlineTimings& onlineTimings() { return platform::programTimings().online; }

// A pause of the session, through onlineTimings().sleep.
void OnlinePause(int milliseconds);

}  // namespace online
