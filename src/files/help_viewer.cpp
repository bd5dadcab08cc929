#include "files/help_viewer.h"
