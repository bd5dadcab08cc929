// The system's clock, as the console reads it: the local date and time to the hundredth; and the
// written form of a fixed moment, which --clock and the key script's clock directive give.
#pragma once

#include <optional>
#include <string_view>

#include "console/host.h"

namespace quillfern {

ClockReading systemClock();

// A moment written YYYY-MM-DDTHH:MM:SS.hh; nothing when the text is not exactly that form or
// names no real date and time.
std::optional<ClockReading> parseClockText(std::string_view text);

}  // namespace quillfern
