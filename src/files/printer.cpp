#include "files/printer.h"
