// Which numbered error each condition of a printer destination becomes. The parallel port's own
// status lines say most (paper out, selected, error); where a device has none, or they show
// nothing wrong, the system's error number of the failed call decides, by the one table of
// os_errors.h.
#pragma once

#include <optional>

namespace quillfern {

// What kind of thing a printer path names, as far as opening it is concerned.
enum class DestinationKind { characterDevice, fifo, regularFile, other };

// The error for the parallel port status byte (LPGETSTATUS), or nothing when the lines show no
// fault and the failed call's own error number must decide.
std::optional<int> sortLineStatus(int status);

// The error for an open of a `kind` destination that failed with `errorNumber`.
int sortOpenFailure(int errorNumber, DestinationKind kind);

// The status byte of the parallel port behind `descriptor`, or nothing when it has none.
std::optional<int> readLineStatus(int descriptor);

}  // namespace quillfern
