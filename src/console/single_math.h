// Arithmetic on `Single` values as the program needs it: every result is rounded to single
// precision, and a result too large in magnitude raises Overflow (6) instead of becoming an
// infinity. The program only adds and subtracts (the totals of the worksheet).
#pragma once

#include "console/run_time_error.h"
#include "console/text.h"

namespace quillfern {

Single addSingles(Single left, Single right, CallSite site = CallSite::current());
Single subtractSingles(Single left, Single right, CallSite site = CallSite::current());

}  // namespace quillfern
