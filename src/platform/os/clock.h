// The system's clock, as the console reads it: the local date and time to the hundredth.
#pragma once

#include "console/host.h"

namespace quillfern {

ClockReading systemClock();

}  // namespace quillfern
