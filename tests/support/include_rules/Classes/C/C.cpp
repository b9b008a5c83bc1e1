#include "D/DFlow.h"
