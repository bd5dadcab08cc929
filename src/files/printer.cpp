#include "files/printer.h"

namespace quillfern {

Printer::Printer(PrinterPort& port) : port_(port) {}
void Printer::closeAtEnd() { device_.reset(); }

// Not built yet: returns at once, so the menu only draws itself again.
void printBudget(Console&, const BudgetSheet&, Printer&) {}

}  // namespace quillfern
