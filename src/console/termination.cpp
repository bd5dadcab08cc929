#include "console/termination.h"

#include <string>
#include <thread>
#include <utility>

namespace quillfern {

namespace {

constexpr std::string_view lineEnd = "\r\n";
constexpr std::string_view moduleField = "BUDGET3 ";
constexpr std::string_view breakMessage = "*Break*";

}  // namespace

void Termination::writeReport(const RunTimeError& error) {
    // The program has no numbered lines, so every located report takes the no-line-number form.
    std::string report(lineEnd);
    report += errorMessage(error.code());
    report += " in ";
    report += "line ";
    report += "No line number in ";
    report += "module ";
    report += moduleField;
    report += " at address ";
    report += errorLocation(error.site());
    reportLines_.push_back(report.substr(lineEnd.size()));
    report += lineEnd;
    console_.writeConsoleOutput(report);
}

void Termination::fatalError(const RunTimeError& error) {
    errorCode_ = error.code();
    writeReport(error);
    terminateProgram(KeyPrompt::show);
}

int Termination::endProgram() {
    endRun(KeyPrompt::skip);
    return 0;
}

void Termination::breakProgram() {
    console_.discardTypeAhead();
    console_.writeConsoleOutput(breakMessage);
    reportLines_.emplace_back(breakMessage);
    errorCode_ = breakCode;
    terminateProgram(KeyPrompt::show);
}

void Termination::closeResources() {
    // Each resource is closed once, however the run ends.
    const std::vector<OpenResource*> open = std::move(resources_);
    resources_.clear();
    for (OpenResource* resource : open) {
        try {
            resource->closeAtEnd();
        } catch (const RunTimeError& error) {
            errorCode_ = error.code();
            writeReport(error);
        }
    }
}

void Termination::awaitKeyPrompt() {
    console_.writeConsoleOutput(lineEnd);
    console_.writeConsoleOutput("Hit any key to return to system");
    console_.present();
    if (keyPromptPause_.count() > 0) std::this_thread::sleep_for(keyPromptPause_);
    console_.discardTypeAhead();
    // A shift or control key pressed alone queues nothing and does not answer the prompt.
    do {
        console_.waitKey();
    } while (console_.pollKey().empty());
    console_.writeConsoleOutput(lineEnd);
}

void Termination::runEndOfRunTask() {
    if (endOfRunTask_ == nullptr || endOfRunTaskRun_) return;
    endOfRunTaskRun_ = true;
    endOfRunTask_->atEndOfRun();
}

int Termination::shutDown() {
    closeResources();
    runEndOfRunTask();
    console_.restoreStartupMode();
    return 0;
}

void Termination::terminateProgram(KeyPrompt prompt) {
    endRun(prompt);
    throw ProgramExit{0};
}

void Termination::endRun(KeyPrompt prompt) {
    closeResources();
    // Before the prompt, which may wait long or never be answered.
    runEndOfRunTask();
    if (prompt == KeyPrompt::show && errorCode_ != 0 && !console_.consoleRedirected() &&
        !console_.inputRedirected()) {
        awaitKeyPrompt();
    }
    // The last screen is on view for the moment before the display changes back.
    console_.present();
    console_.restoreStartupMode();
}

}  // namespace quillfern
