#include "platform/os/printer_ports.h"

#include <sys/stat.h>

#include <cerrno>
#include <optional>
#include <vector>

#include "platform/os/printer_command.h"
#include "platform/os/printer_descriptor.h"

namespace quillfern {

namespace {

class PathPort : public PrinterPort {
  public:
    explicit PathPort(std::string path) : path_(std::move(path)) {}
    std::unique_ptr<PrinterDevice> open(CallSite site) override {
        return openPrinterPath(path_, AcceptedPaths::anyDestination, site);
    }

  private:
    std::string path_;
};

// A command the user named: it runs from the first byte to the end of the program.
class CommandDevice : public PrinterDevice {
  public:
    CommandDevice(const std::string& command, CallSite site)
        : job_({"/bin/sh", "-c", command}, CommandOutput::inherited, site) {}
    void send(unsigned char byte, CallSite site) override { job_.send(byte, site); }
    void close(CallSite site) override { job_.finish(site); }

  private:
    CommandJob job_;
};

class CommandPort : public PrinterPort {
  public:
    explicit CommandPort(std::string command) : command_(std::move(command)) {}
    std::unique_ptr<PrinterDevice> open(CallSite site) override {
        return std::make_unique<CommandDevice>(command_, site);
    }

  private:
    std::string command_;
};

// The print spooler in raw mode: each printed table is a job of its own, handed over when
// PRINT BUDGET ends so that it prints at once; the next byte starts the next job.
class SpoolerDevice : public PrinterDevice {
  public:
    explicit SpoolerDevice(std::vector<std::string> arguments) : arguments_(std::move(arguments)) {}

    void send(unsigned char byte, CallSite site) override {
        if (!job_) job_ = std::make_unique<CommandJob>(arguments_, CommandOutput::discarded, site);
        try {
            job_->send(byte, site);
        } catch (const RunTimeError&) {
            // The spooler has gone: this job is over, and the next byte tries a new one.
            job_.reset();
            throw;
        }
    }
    void endOfJob(CallSite site) override { finishJob(site); }
    void close(CallSite site) override { finishJob(site); }

  private:
    void finishJob(CallSite site) {
        if (!job_) return;
        const std::unique_ptr<CommandJob> job = std::move(job_);
        job->finish(site);
    }

    std::vector<std::string> arguments_;
    std::unique_ptr<CommandJob> job_;
};

// The spooler's raw-mode command line, or nothing when neither spooler is installed.
std::optional<std::vector<std::string>> spoolerCommand() {
    if (std::string lp = findOnPath("lp"); !lp.empty()) return {{lp, "-o", "raw"}};
    // -l is the raw mode of every lpr, the spooler's own and the older ones alike.
    if (std::string lpr = findOnPath("lpr"); !lpr.empty()) return {{lpr, "-l"}};
    return std::nullopt;
}

class DefaultPort : public PrinterPort {
  public:
    std::unique_ptr<PrinterDevice> open(CallSite site) override {
        struct stat info {};
        if (::stat(parallelPrinterDevice, &info) == 0 || errno != ENOENT) {
            return openPrinterPath(parallelPrinterDevice, AcceptedPaths::characterDeviceOnly, site);
        }
        std::optional<std::vector<std::string>> spooler = spoolerCommand();
        if (!spooler) raiseError(deviceUnavailable, site);
        return std::make_unique<SpoolerDevice>(std::move(*spooler));
    }
};

}  // namespace

std::unique_ptr<PrinterPort> makePrinterPort(const std::string& destination) {
    if (destination.empty()) return std::make_unique<DefaultPort>();
    if (destination.front() == '|') return std::make_unique<CommandPort>(destination.substr(1));
    return std::make_unique<PathPort>(destination);
}

}  // namespace quillfern
