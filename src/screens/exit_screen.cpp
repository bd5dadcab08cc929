/*
 * Clears the screen, then prints two lines in light blue, and leaves that colour and the cursor as
 * they end.
 */
#include "screens/exit_screen.h"

namespace quillfern {

void showExitScreen(Console& console) {
    console.clearScreen();
    console.setColour(Colour::lightBlue);
    console.printText("Quillfern Personal Finance for DOS v3.04.2002", PrintEnd::newline);
    console.printText("Copyright (C) 2002 Quillfern Software. All rights reserved.",
                      PrintEnd::newline);
}

}  // namespace quillfern
