// HELP on arbitrary help files: every page is shown and the viewer ends, or the keys run out on a
// file of very many items; no other failure, and the text cursor stays on the screen.
#include <cstdint>
#include <cstdlib>

#include "files/fake_file_service.h"
#include "fuzz_console.h"
#include "operations/show_help.h"

namespace {

class SilentInterpreter : public quillfern::CommandInterpreter {
  public:
    void run(quillfern::Console&, const std::string&, quillfern::CallSite) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quillfern;
    testing::FakeFileService files;
    files.files[helpFileName] = std::string(reinterpret_cast<const char*>(data), size);
    HeadlessHost host(fuzzing::pressesOf({"x"}, 64), {ClockReading{}, false, {}});
    Console console(host, fuzzing::font());
    console.setScreenMode(Console::graphicsMode);
    FileChannel channel(files);
    SilentInterpreter interpreter;
    try {
        showHelp(console, channel, interpreter);
        if (channel.isOpen()) std::abort();
    } catch (const ScriptExhausted&) {
        channel.release();
    }
    if (console.cursorRow() < 1 || console.cursorRow() > Console::rows) std::abort();
    if (files.openFiles != 0) std::abort();
    return 0;
}
