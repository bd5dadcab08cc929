#include "console/single_math.h"

#include <cmath>

namespace quillfern {

namespace {

// Single operands make a single-precision operation, rounded once to the nearest Single; a
// result that left the finite range is reported instead of kept.
Single checked(Single result, CallSite site) {
    if (!std::isfinite(result)) raiseError(ErrorCode::overflow, site);
    return result;
}

}  // namespace

Single addSingles(Single left, Single right, CallSite site) {
    return checked(left + right, site);
}

Single subtractSingles(Single left, Single right, CallSite site) {
    return checked(left - right, site);
}

}  // namespace quillfern
