// OPEN BUDGET on arbitrary files: a load either completes (and goes on to the edit question, which
// the keys answer with 0) or raises one of the numbered errors a budget file can cause; the
// channel is free afterwards either way.
#include <cstdint>
#include <cstdlib>

#include "files/budget_file.h"
#include "files/fake_file_service.h"
#include "fuzz_console.h"
#include "operations/open_budget.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quillfern;
    testing::FakeFileService files;
    files.files[budgetFileName] = std::string(reinterpret_cast<const char*>(data), size);
    HeadlessHost host(fuzzing::pressesOf({"0", "\r"}), {ClockReading{}, false, {}});
    Console console(host, fuzzing::font());
    console.setScreenMode(Console::graphicsMode);
    FileChannel channel(files);
    BudgetSheet sheet;
    ErrorTrap trap;
    DialogueState dialogue;
    StoredBudget stored;
    try {
        loadBudget(console, sheet, channel, trap, dialogue, stored);
        if (channel.isOpen()) std::abort();
    } catch (const RunTimeError& error) {
        if (error.code() != inputPastEndOfFile && error.code() != overflow &&
            error.code() != typeMismatch) {
            std::abort();
        }
        if (!trap.catches(error)) std::abort();
        channel.release();  // what the trap does when it fires
    }
    if (channel.isOpen() || files.openFiles != 0) std::abort();
    return 0;
}
