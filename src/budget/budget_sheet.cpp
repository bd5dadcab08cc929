#include "budget/budget_sheet.h"
