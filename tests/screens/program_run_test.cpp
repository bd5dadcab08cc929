// How a whole run ends when the host ends it: a shutdown request (window closed, SIGTERM) ends
// it like choice 0, and a scripted keyboard running out leaves with the resources closed.
#include "screens/program_run.h"

#include <gtest/gtest.h>

#include "platform/headless/headless_host.h"
#include "platform/headless/key_script.h"
#include "platform/os/posix_file_service.h"
#include "platform/os/system_command_interpreter.h"
#include "support/test_console.h"

namespace quillfern {
namespace {

// A headless host whose person, once the script is played, asks the program to go away instead
// of pressing another key.
class ShutdownHost : public HeadlessHost {
  public:
    explicit ShutdownHost(const char* keys)
        : HeadlessHost(parseKeyScript(keys), HeadlessOptions{}) {}
    std::vector<KeyPress> pollKeyPresses(QueueState queue) override {
        if (queue == QueueState::empty && scriptFinished()) throw HostShutdown{};
        return HeadlessHost::pollKeyPresses(queue);
    }
};

// A printer port that counts how often its printer is opened and closed.
class CountingPrinterPort : public PrinterPort {
  public:
    class Device : public PrinterDevice {
      public:
        explicit Device(int& closes) : closes_(closes) {}
        void send(unsigned char, CallSite) override {}
        void close(CallSite) override { ++closes_; }

      private:
        int& closes_;
    };
    std::unique_ptr<PrinterDevice> open(CallSite) override {
        ++opens;
        return std::make_unique<Device>(closes);
    }
    int opens = 0;
    int closes = 0;
};

// PRINT BUDGET opens the printer; the run then ends at the menu that follows.
TEST(ProgramRun, HostShutdownEndsLikeChoiceZero) {
    ShutdownHost host("4");
    PosixFileService files;
    CountingPrinterPort port;
    SystemCommandInterpreter interpreter;
    const int status = runProgram(host, testing::testFont(), {files, port, interpreter},
                                  ProgramSettings{std::chrono::milliseconds(0), {}, nullptr});
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(host.restored());
    EXPECT_EQ(port.opens, 1);
    EXPECT_EQ(port.closes, 1);
}

TEST(ProgramRun, ScriptRunningOutLeavesWithThePrinterClosed) {
    HeadlessHost host(parseKeyScript("4"), HeadlessOptions{ClockReading{}, false, {}});
    PosixFileService files;
    CountingPrinterPort port;
    SystemCommandInterpreter interpreter;
    EXPECT_THROW(runProgram(host, testing::testFont(), {files, port, interpreter}),
                 ScriptExhausted);
    EXPECT_EQ(port.opens, 1);
    EXPECT_EQ(port.closes, 1);
    EXPECT_EQ(host.lastCells().at(18, 15).character, 'E');  // the menu, back after printing
    EXPECT_FALSE(host.restored());
}

}  // namespace
}  // namespace quillfern
