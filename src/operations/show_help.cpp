#include "operations/show_help.h"

#include "console/number_forms.h"

namespace quillfern {

namespace {

constexpr int itemColour = 3;
constexpr int footerColour = 9;

// "Page n of 4": the 4 stands whatever the number of pages.
void printPageFooter(Console& console, Single pageNumber) {
    console.printText("Page", PrintEnd::stay);
    printNumber(console, pageNumber, PrintEnd::stay);
    console.printText("of 4", PrintEnd::newline);
}

// Whether an error opening a file for reading says only that the file is not there.
bool saysNotThere(const RunTimeError& error) {
    return error.code() == fileNotFound || error.code() == pathNotFound;
}

// READAT.TXT of the current directory, else the first installed copy that is there. A copy that
// is there but cannot be read is that copy's error; with none there at all, the error is the
// current directory's, as if no copy had been installed.
void openHelpFile(FileChannel& channel, const std::vector<std::string>& installedCopies,
                  CallSite site) {
    try {
        channel.openForReading(helpFileName, site);
    } catch (const RunTimeError& error) {
        if (error.code() != fileNotFound) throw;
        for (const std::string& copy : installedCopies) {
            try {
                channel.openForReading(copy, site);
                return;
            } catch (const RunTimeError& copyError) {
                if (!saysNotThere(copyError)) throw;
            }
        }
        throw;
    }
}

}  // namespace

void showHelp(Console& console, FileChannel& channel, CommandInterpreter& interpreter,
              const std::vector<std::string>& installedCopies) {
    console.clearScreen();
    openHelpFile(channel, installedCopies, CallSite::current());
    Single linesShown = 0;
    Single pageStart = 0;
    Single pageNumber = 1;

    while (true) {
        // Blanks that no line end follows end the help like the end of the file, instead of
        // being read as an item that runs past the end.
        channel.skipBlanks();
        if (channel.atEndOfFile()) break;
        const TextString item = channel.readTextItem();
        console.printText(item, PrintEnd::newline);
        linesShown = linesShown + 1;
        if (linesShown == pageStart + helpPageLength) {
            console.setColour(footerColour);
            printPageFooter(console, pageNumber);
            console.printText("Press any key to continue...", PrintEnd::newline);
            console.setColour(itemColour);
            console.waitKey();
            pageNumber = pageNumber + 1;
            pageStart = linesShown;
            console.clearScreen();
        }
    }

    console.setColour(footerColour);
    console.printText("", PrintEnd::newline);
    printPageFooter(console, pageNumber);
    interpreter.run(console, "PAUSE", CallSite::current());
    channel.closeChannel();
}

}  // namespace quillfern
