#include "budget/dialogue.h"
