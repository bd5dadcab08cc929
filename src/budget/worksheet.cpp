#include "budget/worksheet.h"
