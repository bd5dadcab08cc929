// The operating system's signals in a browser: there are none. The file service checks for them
// between its steps, as on the desktop; here no signal ever arrives, so the check finds nothing.
#include "platform/os/host_signals.h"

namespace quillfern {

void throwIfInterrupted() {}

}  // namespace quillfern
