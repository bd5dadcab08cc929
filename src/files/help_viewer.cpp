#include "files/help_viewer.h"

namespace quillfern {

// Not built yet: returns at once, so the menu only draws itself again.
void showHelp(Console&, FileChannel&, CommandInterpreter&) {}

}  // namespace quillfern
