#include "C/CFlow.h"
