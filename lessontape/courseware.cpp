#include "courseware.h"
