#include "files/file_channel.h"
