#include "rtlink.h"
