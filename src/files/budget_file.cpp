#include "files/budget_file.h"
