#include "files/printer.h"

#include <array>

#include "console/number_forms.h"
#include "console/print_zone.h"

namespace quillfern {

namespace {

constexpr unsigned char backspace = 8;
constexpr unsigned char lineFeed = 10;
constexpr unsigned char carriageReturn = 13;
constexpr unsigned char firstPrintable = 32;

}  // namespace

Printer::Printer(PrinterPort& port) : port_(port) {}

void Printer::printerText(std::string_view text, PrintEnd end, CallSite site) {
    sendItem(text, end, site);
}

void Printer::printerNumber(Single value, PrintEnd end, CallSite site) {
    sendItem(formatFree(value) + ' ', end, site);
}

void Printer::endOfJob(CallSite site) {
    if (!device_) return;
    try {
        device_->endOfJob(site);
    } catch (const RunTimeError& error) {
        failAtLostByte(error);
    }
    held_.clear();
    heldSites_.clear();
}

void Printer::closeAtEnd() {
    // Dropped before closing, so that a close that fails is not tried a second time.
    const std::unique_ptr<PrinterDevice> device = std::move(device_);
    if (device) device->close(CallSite::current());
}

void Printer::sendItem(std::string_view item, PrintEnd end, CallSite site) {
    // The fit rule: an item that does not fit on the rest of a started line begins a new one.
    if (itemStartsNewLine(static_cast<int>(item.size()), column_, width)) endLine(site);
    for (const char character : item) sendCharacter(static_cast<unsigned char>(character), site);
    switch (end) {
        case PrintEnd::stay:
            break;
        case PrintEnd::newline:
            endLine(site);
            break;
        case PrintEnd::zone:
            endZone(site);
            break;
    }
    handOverHeld(site);
}

void Printer::sendCharacter(unsigned char code, CallSite site) {
    // A carriage return has already sent its line feed, so a line end is CR LF exactly once.
    if (code == lineFeed && lastWasCarriageReturn_) {
        lastWasCarriageReturn_ = false;
        return;
    }
    if (!device_) device_ = port_.open(site);
    giveDevice(code, site);
    if (code >= firstPrintable) {
        ++column_;
    } else if (code == carriageReturn) {
        column_ = 0;
    } else if (code == backspace && column_ > 0) {
        --column_;
    }
    lastWasCarriageReturn_ = code == carriageReturn;
    if (code == carriageReturn) giveDevice(lineFeed, site);
    // At or past the width (past it only when the wrap itself failed before) the line ends.
    if (code >= firstPrintable && column_ >= width) sendCharacter(carriageReturn, site);
}

void Printer::giveDevice(unsigned char code, CallSite site) {
    const CallSite* last = heldSites_.empty() ? nullptr : &heldSites_.back();
    if (!last || last->file_name() != site.file_name() || last->line() != site.line() ||
        last->column() != site.column() || last->function_name() != site.function_name()) {
        heldSites_.push_back(site);
    }
    held_.push_back(
        {column_, lastWasCarriageReturn_, static_cast<std::uint32_t>(heldSites_.size() - 1)});
    try {
        device_->send(code, site);
    } catch (const RunTimeError& error) {
        failAtLostByte(error);
    }
    if (device_->bytesHeld() == 0) {
        held_.clear();
        heldSites_.clear();
    }
}

void Printer::handOverHeld(CallSite site) {
    if (!device_ || held_.empty()) return;
    try {
        device_->handOver(site);
    } catch (const RunTimeError& error) {
        failAtLostByte(error);
    }
    held_.clear();
    heldSites_.clear();
}

void Printer::failAtLostByte(const RunTimeError& error) {
    const std::size_t lost = device_->bytesLost();
    std::vector<HeldByte> held = std::move(held_);
    std::vector<CallSite> sites = std::move(heldSites_);
    held_.clear();
    heldSites_.clear();
    // Failed on the byte being sent: the printer still stands where it stood before it.
    if (lost == 0 || lost > held.size()) throw;
    const HeldByte& failed = held[held.size() - lost];
    column_ = failed.column;
    lastWasCarriageReturn_ = failed.lastWasCarriageReturn;
    throw RunTimeError(error.code(), error.kind(), sites[failed.site]);
}

void Printer::endLine(CallSite site) {
    sendCharacter(carriageReturn, site);
    sendCharacter(lineFeed, site);
}

void Printer::endZone(CallSite site) {
    const ZoneStep step = nextZone(column_, width);
    if (step.newLine) endLine(site);
    for (int blank = 0; blank < step.blanks; ++blank) sendCharacter(' ', site);
}

}  // namespace quillfern
